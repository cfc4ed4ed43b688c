#pragma once
// What the text pane draws for each Windows-1251 byte, without Qt, so that the window and
// sorvel-dump show the same characters.

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel {

// The character shown for one byte: its Windows-1251 character when that is printable,
// otherwise a visible stand-in that no other byte shows (control bytes, 0x7F, 0x98, the
// no-break space and the soft hyphen). Never a control character, never a surrogate.
char16_t PaneChar(std::uint8_t byte);

// The pane's text as UTF-8: each CR LF stays a CR LF line end, every other byte becomes
// its pane character (a lone CR or LF too), so the result holds no other control byte.
std::string PaneTextUtf8(std::string_view bytes);

}  // namespace sorvel
