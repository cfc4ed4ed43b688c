#include "text/CodePages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sorvel {

namespace tables {  // generated into CodePageTables.cpp by scripts/gen_codepages.py
extern const std::array<std::uint8_t, 256> Oem866To1251;
extern const std::array<std::uint8_t, 256> Koi8rTo1251;
extern const std::array<char32_t, 256> Cp1251Unicode;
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
    if (at == high.end() || at->first != code) return std::nullopt;
    return at->second;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Converts character by character; a character 1251 lacks goes to onMissing, which returns
// false to stop. A surrogate pair is one character (never in 1251); a lone surrogate too.
template <typename OnMissing>
bool ConvertUtf16(std::u16string_view text, std::string& out, OnMissing onMissing) {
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

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

struct Utf8Lead {
    std::size_t Length;  // bytes of the sequence
    char32_t Bits;       // the lead byte's share of the code
    char32_t Least;      // the smallest code this length may carry (below it: overlong)
};

// What a lead byte starts; nothing for a continuation byte and for C0, C1 and F5 to FF,
// which no well-formed sequence begins with.
std::optional<Utf8Lead> LeadOf(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return Utf8Lead{2, lead & 0x1Fu, 0x80};
    if (lead >= 0xE0 && lead <= 0xEF) return Utf8Lead{3, lead & 0x0Fu, 0x800};
    if (lead >= 0xF0 && lead <= 0xF4) return Utf8Lead{4, lead & 0x07u, 0x10000};
    return std::nullopt;
}

// The character of the well-formed UTF-8 sequence at text[at] and its length, or nothing when
// the bytes there are no such sequence (a stray continuation byte, a lead byte that is never
// used, a cut sequence, an overlong form, a surrogate or a code past U+10FFFF).
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8At(std::string_view text,
                                                             std::size_t at) {
    const auto lead = LeadOf(static_cast<std::uint8_t>(text[at]));
    if (!lead || text.size() - at < lead->Length) return std::nullopt;
    char32_t code = lead->Bits;
    for (std::size_t i = 1; i < lead->Length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at + i]);
        if (!IsContinuation(next)) return std::nullopt;
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < lead->Least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return std::pair{code, lead->Length};
}

}  // namespace

std::string OemToAnsiText(std::string_view oemText) {
    return MapBytes(oemText, tables::Oem866To1251);
}

std::string Koi8rToAnsiText(std::string_view koi8rText) {
    return MapBytes(koi8rText, tables::Koi8rTo1251);
}

std::optional<std::uint8_t> AnsiToKoi8r(std::uint8_t ansi) {
    // The KOI8-R table read backwards; its '?' stands for every character 1251 lacks.
    static const std::array<std::int16_t, 256> koi8rOf1251 = [] {
        std::array<std::int16_t, 256> inverse{};
        inverse.fill(-1);
        for (int byte = 0; byte < 256; ++byte) {
            const std::uint8_t mapped = tables::Koi8rTo1251[byte];
            if (mapped != QuestionMark || byte == QuestionMark)
                inverse[mapped] = static_cast<std::int16_t>(byte);
        }
        return inverse;
    }();
    if (koi8rOf1251[ansi] < 0) return std::nullopt;
    return static_cast<std::uint8_t>(koi8rOf1251[ansi]);
}

std::string Utf8Of1251(std::uint8_t ansi) {
    const char32_t code = Cp1251ToUnicode(ansi);
    std::string out;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {  // 1251 holds nothing past the Basic Multilingual Plane
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return out;
}

std::string Utf8To1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<std::uint8_t>(utf8[at]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++at;
            continue;
        }
        const auto decoded = DecodeUtf8At(utf8, at);
        if (!decoded) {
            // One '?' for this byte; decoding goes on at the next, so every byte of a
            // malformed sequence shows as one '?' and none is dropped.
            out.push_back(QuestionMark);
            ++at;
            continue;
        }
        out.push_back(static_cast<char>(UnicodeTo1251(decoded->first).value_or(QuestionMark)));
        at += decoded->second;
    }
    return out;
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
    if (!ConvertUtf16(text, out, [](std::string&) { return false; })) return std::nullopt;
    return out;
}

std::uint8_t CharUpper1251(std::uint8_t byte) { return tables::Upper1251[byte]; }
std::uint8_t CharLower1251(std::uint8_t byte) { return tables::Lower1251[byte]; }

std::string LowerCaseCyr(std::string_view text) { return MapBytes(text, LowerCaseCyrTable); }

}  // namespace sorvel
