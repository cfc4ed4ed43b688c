// The 866, KOI8-R and 1251 tables and LowerCaseCyr over arbitrary text: every conversion is
// total, keeps the length and maps each byte by itself; folding is stable and agrees with the
// ANSI page's own lower case wherever it folds; 1251 text survives the trip through UTF-16
// and through UTF-8; UTF-8 decoding of any bytes never grows the text and keeps its ASCII.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/CodePages.h"

namespace sorvel {
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

template <typename Convert>
void CheckByteForByte(std::string_view text, Convert convert) {
    const std::string ansi = convert(text);
    Require(ansi.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        Require(ansi[i] == convert(text.substr(i, 1))[0]);
        if (static_cast<std::uint8_t>(text[i]) < 0x80) Require(ansi[i] == text[i]);
    }
}

// The ASCII bytes other than '?', in order: what no decoding may add, drop or move.
std::string PlainAscii(std::string_view text) {
    std::string kept;
    for (const char c : text)
        if (static_cast<std::uint8_t>(c) < 0x80 && c != '?') kept.push_back(c);
    return kept;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

void CheckUtf8(std::string_view text) {
    const std::string decoded = Utf8To1251(text);
    Require(decoded.size() <= text.size());
    Require(PlainAscii(decoded) == PlainAscii(text));
    std::string utf8, kept;  // 0x98 has no character to go through
    for (const char c : text) {
        const char32_t code = Cp1251ToUnicode(static_cast<std::uint8_t>(c));
        if (code == 0xFFFD) continue;
        AppendUtf8(utf8, code);
        kept.push_back(c);
    }
    Require(Utf8To1251(utf8) == kept);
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
    sorvel::CheckByteForByte(text, sorvel::OemToAnsiText);
    sorvel::CheckByteForByte(text, sorvel::Koi8rToAnsiText);
    sorvel::CheckUtf8(text);
    sorvel::CheckFolding(text);
    sorvel::CheckUtf16RoundTrip(text);
    return 0;
}
