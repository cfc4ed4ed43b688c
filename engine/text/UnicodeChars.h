#pragma once
// What the pane and the searches need to know of a character, from ICU's Unicode data:
// the columns it takes on screen, its direction, and its simple case folding.
// Safe for concurrent use.

#include <string>
#include <string_view>

namespace sorvel {

// Columns of the fixed-pitch grid a character takes: 0 for a combining mark (it sits on its
// base) and for a format character without a stand-in (a joiner), 2 for an East Asian wide
// or fullwidth character and an emoji shown as one, 1 for every other (a stand-in too). TAB
// is 1 here; the row's layout gives it its tab stop. Latin and the stand-ins of the controls
// (all below U+0300), the common case, are answered inline, at every character of a layout.
int CharColumnsPastLatin(char32_t c);
inline int CharColumns(char32_t c) { return c < 0x300 ? 1 : CharColumnsPastLatin(c); }
// The same from ICU's data alone, without the shortcuts for the blocks met most; for the check
// that the shortcuts change no character's columns.
int CharColumnsFromUnicodeData(char32_t c);

// Whether a character is drawn right to left (Hebrew, Arabic and their kin), and whether it
// is a neutral that takes the direction of the strong characters around it.
bool IsRightToLeftPastLatin(char32_t c);
inline bool IsRightToLeft(char32_t c) { return c >= 0x590 && IsRightToLeftPastLatin(c); }
bool IsBidiNeutral(char32_t c);

// Unicode's simple case folding of one character: a character for a character (final sigma
// to sigma, the Kelvin sign to k, long s to s); İ and other characters whose folding is
// more than one character stay themselves.
char32_t FoldCase(char32_t c);
std::u32string FoldCase(std::u32string_view text);
// Every character whose simple folding is c's, c among them, in code point order.
std::u32string CaseVariants(char32_t c);
// Unicode's simple upper and lower case mappings of one character.
char32_t SimpleUpper(char32_t c);
char32_t SimpleLower(char32_t c);

}  // namespace sorvel
