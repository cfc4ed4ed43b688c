#include "text/Utf16Text.h"

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "files/FileAccess.h"
#include "text/CodePages.h"
#include "text/ViewText.h"

namespace sorvel {

namespace {

constexpr char16_t ByteOrderMark = 0xFEFF;
constexpr char16_t SwappedByteOrderMark = 0xFFFE;

char16_t Swapped(char16_t unit) { return static_cast<char16_t>((unit >> 8) | (unit << 8)); }

// A unit as the file stores it: first byte + 256 x second byte, whatever the processor.
char16_t LittleEndian(char16_t stored) {
    return std::endian::native == std::endian::little ? stored : Swapped(stored);
}

// The file's first bytes, at most the whole-file view's limit however much the file has grown
// since it was measured, followed by at least two zero bytes: an odd count's last byte pairs
// with the first of them, and the zero unit after the bytes read ends the text either way.
std::vector<char16_t> LoadWithZeroUnit(const std::string& fileName) {
    static_assert(WholeFileLimit % 2 == 0, "a capped read ends on a whole unit");
    const ReadOnlyFile file(fileName);
    std::vector<char16_t> units(WholeFileLimit / 2 + 2, 0);
    file.ReadAt(0, units.data(), static_cast<std::size_t>(WholeFileLimit));
    return units;
}

// Every CR LF, lone CR and lone LF as one CR LF.
std::string WithCrLfBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out.push_back(c);
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += "\r\n";
    }
    return out;
}

}  // namespace

void SwapByteOrder(char16_t* units) {
    for (; *units != 0; ++units) *units = Swapped(*units);
}

void LoadUnicodeText(const std::string& currentFile, const std::string& fileName, TextPane& memo) {
    if (currentFile.empty()) return;
    std::vector<char16_t> units = LoadWithZeroUnit(fileName);
    char16_t* start = units.data();
    const char16_t first = LittleEndian(start[0]);
    if (first == SwappedByteOrderMark) SwapByteOrder(start);
    if (first == ByteOrderMark || first == SwappedByteOrderMark) ++start;

    std::u16string text;
    for (const char16_t* unit = start; *unit != 0; ++unit) text.push_back(LittleEndian(*unit));
    memo.SetText(WithCrLfBreaks(Utf16To1251(text)));
}

}  // namespace sorvel
