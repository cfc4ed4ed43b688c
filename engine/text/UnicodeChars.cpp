#include "text/UnicodeChars.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_map>

#include "text/PaneGlyphs.h"

namespace sorvel {

namespace {

UChar32 Icu(char32_t c) { return static_cast<UChar32>(c); }

}  // namespace

int CharColumnsPastLatin(char32_t c) {
    // The blocks met most, without a mark among them: Greek and most of Cyrillic, the dashes,
    // quotes and marks of General Punctuation, the currency signs and the letterlike symbols
    // (№, ™: with Cyrillic, every glyph of a Windows-1251 page), the box drawing; the Han
    // ideographs and the Hangul syllables, all wide.
    if ((c >= 0x370 && c < 0x483) || (c >= 0x48A && c < 0x530) || (c >= 0x2010 && c < 0x2028) ||
        (c >= 0x2030 && c < 0x205F) || (c >= 0x20A0 && c < 0x20C1) || (c >= 0x2100 && c < 0x2150) ||
        (c >= 0x2500 && c < 0x25A0))
        return 1;
    if ((c >= 0x4E00 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4)) return 2;
    return CharColumnsFromUnicodeData(c);
}

int CharColumnsFromUnicodeData(char32_t c) {
    if (PaneGlyphOf(c) != c) return 1;
    switch (u_charType(Icu(c))) {
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK:
        case U_FORMAT_CHAR:
            return 0;
        default:
            break;
    }
    const auto width = u_getIntPropertyValue(Icu(c), UCHAR_EAST_ASIAN_WIDTH);
    if (width == U_EA_WIDE || width == U_EA_FULLWIDTH) return 2;
    return u_hasBinaryProperty(Icu(c), UCHAR_EMOJI_PRESENTATION) ? 2 : 1;
}

bool IsRightToLeftPastLatin(char32_t c) {
    const UCharDirection direction = u_charDirection(Icu(c));
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
}

bool IsBidiNeutral(char32_t c) {
    switch (u_charDirection(Icu(c))) {
        case U_WHITE_SPACE_NEUTRAL:
        case U_OTHER_NEUTRAL:
        case U_DIR_NON_SPACING_MARK:
        case U_COMMON_NUMBER_SEPARATOR:
            return true;
        default:
            return false;
    }
}

char32_t FoldCase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return static_cast<char32_t>(u_foldCase(Icu(c), U_FOLD_CASE_DEFAULT));
}

std::u32string CaseVariants(char32_t c) {
    // The folding read backwards, once: the characters that fold to each folded form.
    static const auto variants = [] {
        std::unordered_map<char32_t, std::u32string> byFolded;
        for (char32_t code = 0; code <= 0x10FFFF; ++code) {
            const char32_t folded = FoldCase(code);
            if (folded != code) byFolded[folded].push_back(code);
        }
        return byFolded;
    }();
    const char32_t folded = FoldCase(c);
    std::u32string all(1, folded);
    if (const auto at = variants.find(folded); at != variants.end()) all += at->second;
    std::sort(all.begin(), all.end());
    return all;
}

char32_t SimpleUpper(char32_t c) { return static_cast<char32_t>(u_toupper(Icu(c))); }
char32_t SimpleLower(char32_t c) { return static_cast<char32_t>(u_tolower(Icu(c))); }

std::u32string FoldCase(std::u32string_view text) {
    std::u32string folded(text.size(), U'\0');
    for (std::size_t i = 0; i < text.size(); ++i) folded[i] = FoldCase(text[i]);
    return folded;
}

}  // namespace sorvel
