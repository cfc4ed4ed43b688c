#pragma once
// The text the pane shows of raw bytes, and the two figures that text is built around.

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel {

// Files below this size are shown whole as text; it is also FileBuffer's size.
inline constexpr std::int64_t WholeFileLimit = 64000;
// Shown in place of NUL and TAB (and of CR in the hex dump's character column).
inline constexpr char FillerChar = '\x10';

// The display text of `count` bytes: NUL and TAB become FillerChar, every other byte
// (CR and LF included) stays. A count of 0 or less gives the empty text.
std::string BytesToViewText(const std::uint8_t* bytes, std::int64_t count);

// `count` bytes as a view of chars; empty for a count of 0 or less.
inline std::string_view BytesView(const std::uint8_t* bytes, std::int64_t count) {
    if (count <= 0) return {};
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)};
}

}  // namespace sorvel
