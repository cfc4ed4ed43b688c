/*
 * Reads the head of a file, decodes it as UTF-16 in one pass and hands the characters to the pane.
 * LoadUnicodeText drives this: LoadHead caps the bytes, DecodeUtf16Text turns them into
 * characters, and SetChars replaces the pane's text. No state is kept between calls.
 */
#include "text/Utf16Text.h"

#include <cstdint>
#include <string_view>

#include "files/FileAccess.h"
#include "text/CodePages.h"
#include "text/ViewText.h"

namespace sorvel {

namespace {

constexpr char16_t ByteOrderMark = 0xFEFF;
constexpr char16_t SwappedByteOrderMark = 0xFFFE;

char16_t Swapped(char16_t unit) { return static_cast<char16_t>((unit >> 8) | (unit << 8)); }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The file's first bytes, at most the whole-file view's limit however much the file has grown
// since it was measured.
std::string LoadHead(const std::string& fileName) {
    const ReadOnlyFile file(fileName);
    std::string bytes(static_cast<std::size_t>(WholeFileLimit), '\0');
    // Cut to the count ReadAt returned, so a short file leaves no padding behind its bytes.
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}

}  // namespace

void SwapByteOrder(char16_t* units) {
    for (; *units != 0; ++units) *units = Swapped(*units);
}

void DecodeUtf16Text(std::string_view bytes, bool offsets, DecodedText& out) {
    // A unit as the file stores it: first byte + 256 x second byte; an odd last byte pairs
    // with a zero.
    const auto unitAt = [&bytes](std::size_t at) {
        const auto low = static_cast<std::uint8_t>(bytes[at]);
        const auto high = at + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[at + 1]) : 0;
        return static_cast<char16_t>(low | (high << 8));
    };
    std::size_t at = 0;
    const char16_t first = bytes.empty() ? 0 : unitAt(0);
    // The mark is read low byte first, so FE FF comes out as 0xFFFE and tells that each later unit
    // needs its bytes exchanged.
    const bool swapped = first == SwappedByteOrderMark;
    if (first == ByteOrderMark || swapped) at = 2;
    const auto next = [&](std::size_t unit) {
        const char16_t stored = unitAt(unit);
        return swapped ? Swapped(stored) : stored;
    };
    const auto put = [&](char32_t c, std::size_t offset) {
        out.Chars.push_back(c);
        if (offsets) out.Offsets.push_back(static_cast<std::int64_t>(offset));
    };
    while (at < bytes.size()) {
        const char16_t unit = next(at);
        if (unit == 0) break;
        const std::size_t start = at;
        at += 2;
        if (unit == '\r' || unit == '\n') {
            if (unit == '\r' && at < bytes.size() && next(at) == '\n') at += 2;
            // Both characters carry the offset of the line end's first unit, which keeps Offsets
            // parallel to Chars.
            put('\r', start);
            put('\n', start);
        } else if (IsHighSurrogate(unit) && at < bytes.size() && IsLowSurrogate(next(at))) {
            // The low half is read before at moves past it. D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            put(0x10000 + ((unit - 0xD800) << 10) + (next(at) - 0xDC00), start);
            at += 2;
        } else {
            // A lone surrogate uses up just its own unit, so the unit after it is decoded by
            // itself.
            put(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? 0xFFFD : unit, start);
        }
    }
}

void LoadUnicodeText(const std::string& currentFile, const std::string& fileName, TextPane& memo) {
    if (currentFile.empty()) return;
    DecodedText text;
    DecodeUtf16Text(LoadHead(fileName), false, text);
    memo.SetChars(text.Chars);
}

}  // namespace sorvel
