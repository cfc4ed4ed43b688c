/*
 * Converts text between code pages 866, 1251 and Unicode, and changes the case of 1251 bytes.
 * Conversions from byte to byte are one lookup per byte in a 256-entry table, done for whole
 * strings by MapBytes. Both UTF-16 conversions run through ConvertUtf16, and their callbacks
 * decide whether a character without a 1251 byte becomes a question mark or ends the conversion.
 */
#include "CodePages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sorvel {

namespace tables {  // generated into CodePageTables.cpp by scripts/gen_codepages.py
extern const std::array<std::uint8_t, 256> Oem866To1251;
extern const std::array<char32_t, 256> Cp1251Unicode;
// Must stay sorted by the UTF-16 unit: UnicodeTo1251 finds entries by binary search.
extern const std::array<std::pair<char16_t, std::uint8_t>, 127> UnicodeTo1251High;
extern const std::array<std::uint8_t, 256> Upper1251;
extern const std::array<std::uint8_t, 256> Lower1251;
}  // namespace tables

namespace {

constexpr char QuestionMark = '?';

// The in-text search's own folding, fixed so that it never depends on the locale.
constexpr std::array<std::uint8_t, 256> MakeLowerCaseCyrTable() {
    std::array<std::uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<std::uint8_t>(byte);
    for (int byte = 0x41; byte <= 0x5A; ++byte)
        table[byte] = static_cast<std::uint8_t>(byte + 0x20);
    for (int byte = 0xC0; byte <= 0xDF; ++byte)
        table[byte] = static_cast<std::uint8_t>(byte + 0x20);
    // Capitals whose small form is not 0x20 higher, so the loops above cannot cover them: 0xA8
    // goes to 0xB8, 0x81 to 0x83.
    constexpr std::pair<std::uint8_t, std::uint8_t> Pairs[] = {
        {0x81, 0x83}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
        {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (const auto& [capital, small] : Pairs) table[capital] = small;
    return table;
}
constexpr std::array<std::uint8_t, 256> LowerCaseCyrTable = MakeLowerCaseCyrTable();

std::string MapBytes(std::string_view text, const std::array<std::uint8_t, 256>& table) {
    std::string result(text.size(), '\0');
    std::transform(text.begin(), text.end(), result.begin(), [&table](char c) {
        // Where char is signed, byte 0xC0 is -64; without the cast to unsigned it would index
        // outside the table.
        return static_cast<char>(table[static_cast<std::uint8_t>(c)]);
    });
    return result;
}

// The 1251 byte of a Unicode character, or nothing when 1251 lacks it.
std::optional<std::uint8_t> UnicodeTo1251(char32_t code) {
    if (code < 0x80) return static_cast<std::uint8_t>(code);
    const auto& high = tables::UnicodeTo1251High;
    const auto at = std::lower_bound(high.begin(), high.end(), code,
                                     [](const auto& entry, char32_t c) { return entry.first < c; });
    // The search stops at the first entry not below the code, which may be a neighbour, so only an
    // equal one counts.
    if (at == high.end() || at->first != code) return std::nullopt;
    return at->second;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Converts character by character; a character 1251 lacks goes to onMissing, which returns
// false to stop. A surrogate pair is one character (never in 1251); a lone surrogate too.
template <typename OnMissing>
bool ConvertUtf16(std::u16string_view text, std::string& out, OnMissing onMissing) {
    // One unit gives at most one byte, so this is enough for the whole result.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        const auto byte =
            (IsHighSurrogate(unit) || IsLowSurrogate(unit)) ? std::nullopt : UnicodeTo1251(unit);
        if (byte) {
            out.push_back(static_cast<char>(*byte));
        } else if (!onMissing(out)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string OemToAnsiText(std::string_view oemText) {
    return MapBytes(oemText, tables::Oem866To1251);
}

char32_t Cp1251ToUnicode(std::uint8_t byte) { return tables::Cp1251Unicode[byte]; }

std::string Utf16To1251(std::u16string_view text) {
    std::string out;
    ConvertUtf16(text, out, [](std::string& soFar) {
        soFar.push_back(QuestionMark);
        return true;
    });
    return out;
}

std::optional<std::string> Utf16To1251Exact(std::u16string_view text) {
    std::string out;
    // The first missing character drops the bytes converted so far; an empty text still gives an
    // empty string, not nullopt.
    if (!ConvertUtf16(text, out, [](std::string&) { return false; })) return std::nullopt;
    return out;
}

std::uint8_t CharUpper1251(std::uint8_t byte) { return tables::Upper1251[byte]; }
std::uint8_t CharLower1251(std::uint8_t byte) { return tables::Lower1251[byte]; }

std::string LowerCaseCyr(std::string_view text) { return MapBytes(text, LowerCaseCyrTable); }

}  // namespace sorvel
