/*
 * Converts text between Windows-1251, OEM 866, KOI8-R, UTF-8, UTF-16 and Unicode characters,
 * through constant tables and a strict UTF-8 decoder. Byte-to-byte conversions go through
 * MapBytes, and Unicode to 1251 through the binary search in UnicodeTo1251. What happens to a
 * character the target lacks depends on the function: the text conversions put '?' for it, while
 * the Exact ones and the single-character look-ups return nothing. Byte 0x98 is kept by the pane's
 * conversions (PaneCharOf1251, Byte1251Of and those built on them), whereas the UTF-8 and UTF-16
 * ones go by the tables alone.
 */
#include "text/CodePages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sorvel {

namespace tables {  // generated into CodePageTables.cpp by scripts/gen_codepages.py
extern const std::array<std::uint8_t, 256> Oem866To1251;
extern const std::array<std::uint8_t, 256> Koi8rTo1251;
extern const std::array<char32_t, 256> Cp1251Unicode;
extern const std::array<char32_t, 256> Koi8rUnicode;
// Must be sorted by the Unicode code, as UnicodeTo1251 searches it by halves. It has 127 entries
// for the 128 high bytes, since 1251 assigns no character to 0x98.
extern const std::array<std::pair<char16_t, std::uint8_t>, 127> UnicodeTo1251High;
extern const std::array<std::uint8_t, 256> Upper1251;
extern const std::array<std::uint8_t, 256> Lower1251;
}  // namespace tables

namespace {

constexpr char QuestionMark = '?';
constexpr char32_t ReplacementChar = 0xFFFD;

// The in-text search's own folding, fixed so that it never depends on the locale.
constexpr std::array<std::uint8_t, 256> MakeLowerCaseCyrTable() {
    std::array<std::uint8_t, 256> table{};
    // Starts as the identity, so a byte that no rule below names folds to itself.
    for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<std::uint8_t>(byte);
    for (int byte = 0x41; byte <= 0x5A; ++byte)
        table[byte] = static_cast<std::uint8_t>(byte + 0x20);
    for (int byte = 0xC0; byte <= 0xDF; ++byte)
        table[byte] = static_cast<std::uint8_t>(byte + 0x20);
    // Letters outside the two regular runs, whose small forms lie at uneven distances: 0xA8 to
    // 0xB8 is 0x10, 0xB2 to 0xB3 is 1. Other 1251 case pairs, such as 0x80 and 0x90, stay distinct
    // in this folding.
    constexpr std::pair<std::uint8_t, std::uint8_t> Pairs[] = {
        {0x81, 0x83}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
        {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (const auto& [capital, small] : Pairs) table[capital] = small;
    return table;
}
constexpr std::array<std::uint8_t, 256> LowerCaseCyrTable = MakeLowerCaseCyrTable();

// One byte out for each byte in, so positions in the result are positions in the text.
std::string MapBytes(std::string_view text, const std::array<std::uint8_t, 256>& table) {
    std::string result(text.size(), '\0');
    std::transform(text.begin(), text.end(), result.begin(), [&table](char c) {
        return static_cast<char>(table[static_cast<std::uint8_t>(c)]);
    });
    return result;
}

// The 1251 byte of a Unicode character, or nothing when 1251 lacks it.
std::optional<std::uint8_t> UnicodeTo1251(char32_t code) {
    // 1251 agrees with Unicode below 0x80, so the table needs only the high half.
    if (code < 0x80) return static_cast<std::uint8_t>(code);
    const auto& high = tables::UnicodeTo1251High;
    const auto at = std::lower_bound(high.begin(), high.end(), code,
                                     [](const auto& entry, char32_t c) { return entry.first < c; });
    // lower_bound gives the first entry not below the code, which may be a neighbour, hence the
    // equality test. The comparison is made in 32 bits, so U+10410 is not mistaken for U+0410.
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
        // Steps over the low half while `unit` still holds the high one, so the pair reaches
        // onMissing once: D83D DE00 gives a single '?'.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        const auto byte =
            (IsHighSurrogate(unit) || IsLowSurrogate(unit)) ? std::nullopt : UnicodeTo1251(unit);
        if (byte) {
            out.push_back(static_cast<char>(*byte));
        } else if (!onMissing(out)) {
            // `out` keeps what was converted before the stop; the caller has to discard it.
            return false;
        }
    }
    return true;
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Carries a lead byte's meaning from LeadOf to DecodeUtf8At, which shifts Bits up by six for each
// further byte and then checks the code against Least. Lead E2 gives Length 3, Bits 2 and Least
// 0x800.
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

// The one byte 1251 leaves unassigned. PaneCharOf1251 shows it as U+0098 and Byte1251Of turns that
// back into 0x98, so the byte survives the round trip through the pane's characters.
constexpr char32_t PaneUnassigned1251 = 0x98;

}  // namespace

std::string OemToAnsiText(std::string_view oemText) {
    return MapBytes(oemText, tables::Oem866To1251);
}

std::uint8_t OemToAnsi(std::uint8_t oem) { return tables::Oem866To1251[oem]; }

std::string Koi8rToAnsiText(std::string_view koi8rText) {
    return MapBytes(koi8rText, tables::Koi8rTo1251);
}

std::optional<std::uint8_t> AnsiToKoi8r(std::uint8_t ansi) {
    // The KOI8-R table read backwards; its '?' stands for every character 1251 lacks.
    static const std::array<std::int16_t, 256> koi8rOf1251 = [] {
        std::array<std::int16_t, 256> inverse{};
        // -1 marks a 1251 byte with no KOI8-R counterpart; the 16-bit entries hold it beside the
        // values 0 to 255.
        inverse.fill(-1);
        for (int byte = 0; byte < 256; ++byte) {
            const std::uint8_t mapped = tables::Koi8rTo1251[byte];
            // Only the real '?' may claim the entry for '?'. Otherwise each KOI8-R byte mapped to
            // '?' for want of a 1251 character would overwrite it, and '?' would convert to the
            // last of them.
            if (mapped != QuestionMark || byte == QuestionMark)
                inverse[mapped] = static_cast<std::int16_t>(byte);
        }
        return inverse;
    }();
    if (koi8rOf1251[ansi] < 0) return std::nullopt;
    return static_cast<std::uint8_t>(koi8rOf1251[ansi]);
}

std::string Utf8Of1251(std::uint8_t ansi) {
    std::string out;
    AppendUtf8(out, Cp1251ToUnicode(ansi));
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
        // A well-formed character that 1251 lacks costs one '?' whatever its length, while a
        // malformed sequence costs one for each byte: E4 B8 AD gives one, a cut-off E4 B8 gives
        // two.
        out.push_back(static_cast<char>(UnicodeTo1251(decoded->Char).value_or(QuestionMark)));
        at += decoded->Length;
    }
    return out;
}

char32_t Cp1251ToUnicode(std::uint8_t byte) { return tables::Cp1251Unicode[byte]; }

char32_t PaneCharOf1251(std::uint8_t byte) {
    return byte == PaneUnassigned1251 ? PaneUnassigned1251 : Cp1251ToUnicode(byte);
}

std::u32string From1251(std::string_view text) {
    std::u32string chars(text.size(), U'\0');
    std::transform(text.begin(), text.end(), chars.begin(),
                   [](char c) { return PaneCharOf1251(static_cast<std::uint8_t>(c)); });
    return chars;
}

std::optional<std::uint8_t> Byte1251Of(char32_t c) {
    // Answered before the table is asked, to mirror the exception in PaneCharOf1251.
    if (c == PaneUnassigned1251) return static_cast<std::uint8_t>(c);
    if (c > 0xFFFF) return std::nullopt;
    return UnicodeTo1251(c);
}

// One byte for each character, so an index into the characters is also an index into the result.
std::string To1251(std::u32string_view text) {
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(), [](char32_t c) {
        return static_cast<char>(Byte1251Of(c).value_or(QuestionMark));
    });
    return out;
}

// All or nothing: the first character without a byte discards the rest. Empty text gives an empty
// string, not nothing.
std::optional<std::string> To1251Exact(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        const std::optional<std::uint8_t> byte = Byte1251Of(c);
        if (!byte) return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

char32_t Koi8rToUnicode(std::uint8_t byte) { return tables::Koi8rUnicode[byte]; }

std::optional<std::uint8_t> Koi8rByteOf(char32_t c) {
    static const auto sorted = [] {
        std::array<std::pair<char32_t, std::uint8_t>, 256> pairs{};
        for (int byte = 0; byte < 256; ++byte)
            pairs[byte] = {tables::Koi8rUnicode[byte], static_cast<std::uint8_t>(byte)};
        // Pairs sort by character first, which the search below relies on.
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    // Byte 0 makes the probe the smallest possible pair for `c`, so the search stops at that
    // character's entry and not after it.
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), std::pair{c, std::uint8_t{0}});
    if (at == sorted.end() || at->first != c) return std::nullopt;
    return at->second;
}

// `at` must lie inside the text, as its byte is read unchecked. Returns nothing for ASCII as well,
// because LeadOf knows only multi-byte leads; callers deal with bytes below 0x80 themselves.
std::optional<Utf8Char> DecodeUtf8At(std::string_view text, std::size_t at) {
    const auto lead = LeadOf(static_cast<std::uint8_t>(text[at]));
    // A sequence cut off by the end of the text is malformed, and this test keeps the loop below
    // from reading past the end.
    if (!lead || text.size() - at < lead->Length) return std::nullopt;
    char32_t code = lead->Bits;
    for (std::size_t i = 1; i < lead->Length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at + i]);
        if (!IsContinuation(next)) return std::nullopt;
        // Each further byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3Fu);
    }
    // Well-shaped bytes can still carry a forbidden code: E0 80 AF gives 0x2F, too small for three
    // bytes, ED A0 80 gives the surrogate D800, and F4 90 80 80 gives 0x110000.
    if (code < lead->Least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return Utf8Char{code, lead->Length};
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<std::uint8_t>(utf8[at]);
        const auto decoded =
            byte < 0x80 ? std::optional<Utf8Char>(Utf8Char{byte, 1}) : DecodeUtf8At(utf8, at);
        out.push_back(decoded ? decoded->Char : ReplacementChar);
        // A failure moves on by one byte only, so each byte of a malformed sequence gives its own
        // U+FFFD and a valid character after it is still found.
        at += decoded ? decoded->Length : 1;
    }
    return out;
}

// The caller vouches for `c`: a surrogate or a code above 0x10FFFF is encoded like any other,
// which is why EncodeUtf8 filters first. U+0416 takes the two-byte branch: 0xC0 | 0x10 is D0, 0x80
// | 0x16 is 96.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8Of(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) AppendUtf8(out, c);
    return out;
}

std::string Utf16To1251(std::u16string_view text) {
    std::string out;
    // The callback never asks to stop, so the returned flag is always true and can be ignored.
    ConvertUtf16(text, out, [](std::string& soFar) {
        soFar.push_back(QuestionMark);
        return true;
    });
    return out;
}

std::optional<std::string> Utf16To1251Exact(std::u16string_view text) {
    std::string out;
    // The callback refuses the first character 1251 lacks, surrogates included, and the partly
    // filled `out` is dropped.
    if (!ConvertUtf16(text, out, [](std::string&) { return false; })) return std::nullopt;
    return out;
}

std::uint8_t CharUpper1251(std::uint8_t byte) { return tables::Upper1251[byte]; }
std::uint8_t CharLower1251(std::uint8_t byte) { return tables::Lower1251[byte]; }

// Folds by the table built above, not by Lower1251. The length is unchanged, so a match found in
// folded text has the same position in the original.
std::string LowerCaseCyr(std::string_view text) { return MapBytes(text, LowerCaseCyrTable); }

}  // namespace sorvel
