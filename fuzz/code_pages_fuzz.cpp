// The 866 and 1251 tables and LowerCaseCyr over arbitrary text: every conversion is total,
// keeps the length and maps each byte by itself; folding is stable and agrees with the
// ANSI page's own lower case wherever it folds; 1251 text survives the trip through UTF-16.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "CodePages.h"

namespace sorvel {
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckOem(std::string_view text) {
    const std::string ansi = OemToAnsiText(text);
    Require(ansi.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        Require(ansi[i] == OemToAnsiText(text.substr(i, 1))[0]);
        if (static_cast<std::uint8_t>(text[i]) < 0x80) Require(ansi[i] == text[i]);
    }
}

void CheckFolding(std::string_view text) {
    const std::string folded = LowerCaseCyr(text);
    Require(folded.size() == text.size());
    Require(LowerCaseCyr(folded) == folded);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        const auto small = static_cast<std::uint8_t>(folded[i]);
        Require(folded[i] == LowerCaseCyr(text.substr(i, 1))[0]);
        if (small != byte) Require(CharLower1251(byte) == small && CharUpper1251(small) == byte);
        const bool capital = (byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDF);
        if (capital) Require(small == byte + 0x20);
        // The ANSI case pairs go both ways.
        if (CharUpper1251(byte) != byte) Require(CharLower1251(CharUpper1251(byte)) == byte);
        if (CharLower1251(byte) != byte) Require(CharUpper1251(CharLower1251(byte)) == byte);
    }
}

void CheckUtf16RoundTrip(std::string_view text) {
    std::u16string units;
    std::string kept;  // 0x98 has no character to go through
    for (const char c : text) {
        const char32_t code = Cp1251ToUnicode(static_cast<std::uint8_t>(c));
        Require(code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF));
        if (code == 0xFFFD) continue;
        units.push_back(static_cast<char16_t>(code));
        kept.push_back(c);
    }
    Require(Utf16To1251Exact(units) == kept);
    Require(Utf16To1251(units) == kept);
}

}  // namespace
}  // namespace sorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sorvel::CheckOem(text);
    sorvel::CheckFolding(text);
    sorvel::CheckUtf16RoundTrip(text);
    return 0;
}
