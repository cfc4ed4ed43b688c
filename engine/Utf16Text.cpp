#include "Utf16Text.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

#include "CodePages.h"
#include "FileAccess.h"
#include "FileError.h"

namespace sorvel {

namespace {

// Only files below 64000 bytes come here from the code page cycle; this bound keeps a direct
// call on a huge file from taking the memory it would need.
constexpr std::int64_t MaxUnicodeFileBytes = std::int64_t{64} << 20;

constexpr char16_t ByteOrderMark = 0xFEFF;
constexpr char16_t SwappedByteOrderMark = 0xFFFE;

char16_t Swapped(char16_t unit) { return static_cast<char16_t>((unit >> 8) | (unit << 8)); }

// A unit as the file stores it: first byte + 256 x second byte, whatever the processor.
char16_t LittleEndian(char16_t stored) {
    return std::endian::native == std::endian::little ? stored : Swapped(stored);
}

// The whole file followed by at least two zero bytes: an odd count's last byte pairs with
// the first of them, and the zero unit after the file's bytes ends the text either way.
std::vector<char16_t> LoadWithZeroUnit(const std::string& fileName) {
    const ReadOnlyFile file(fileName);
    const std::int64_t size = file.Size();
    if (size > MaxUnicodeFileBytes) throw FileError::FromErrno(fileName, EFBIG);
    const auto count = static_cast<std::size_t>(size);
    std::vector<char16_t> units(count / 2 + 2, 0);
    // A file that shrank meanwhile leaves zeros after the bytes actually read.
    file.ReadAt(0, units.data(), count);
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
