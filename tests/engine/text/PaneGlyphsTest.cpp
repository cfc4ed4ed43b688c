#include "text/PaneGlyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/CodePages.h"

namespace sorvel {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The window and sorvel-dump's terminal output rely on this: every byte has its own
// character, and none is a control character a terminal would act on.
TEST(PaneGlyphs, EveryByteHasItsOwnCharacterAndNoneIsAControl) {
    std::set<char16_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char16_t c = PaneChar(static_cast<std::uint8_t>(byte));
        EXPECT_FALSE(IsControl(c));
        EXPECT_FALSE(c >= 0xD800 && c <= 0xDFFF);
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(PaneChar(0x9B), Cp1251ToUnicode(0x9B));  // printable in 1251: kept
    EXPECT_EQ(PaneChar('A'), u'A');
}

TEST(PaneGlyphs, Utf8TextKeepsCrLfAndShowsEveryOtherByteAsItsCharacter) {
    struct Case {
        std::string Bytes, Utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"ab\r\ncd\r\n", "ab\r\ncd\r\n"},
        // Escape sequences lose their control bytes; a lone CR or LF is a glyph, not a break.
        {"\x1b]0;x\a", "\u2190]0;x\u25CF"},
        {"\x1b[2J\r\r\n\n", "\u2190[2J\u21A4\r\n\u21A1"},
        {"\x9b\x98\xa0\x7f", "\u203A\u2591\u237D\u2302"},
        {"\xc0\xff\xb9", "\u0410\u044F\u2116"},  // А я №
        {"\r", "\u21A4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Bytes));
        EXPECT_EQ(PaneTextUtf8(c.Bytes), c.Utf8);
    }
}

// Every character that would act on the text around it has a one-column stand-in; every
// other character is drawn as itself.
TEST(PaneGlyphs, ControlsAndBidiControlsAreStandInsAndTheRestIsItself) {
    const char32_t acting[] = {0x00,   0x1B,   0x7F,   0x80,   0x85,   0x9F,   0x200E, 0x200F,
                               0x061C, 0x202A, 0x202E, 0x2066, 0x2069, 0x2028, 0x2029};
    for (const char32_t c : acting) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c));
        EXPECT_NE(PaneGlyphOf(c), c);
        EXPECT_FALSE(IsControl(PaneGlyphOf(c)));
    }
    for (const char32_t c : {U'α', U'中', U'😀', U'ש', U'┌', U'\u0301', U'\uFFFD'})
        EXPECT_EQ(PaneGlyphOf(c), c);
    EXPECT_EQ(PaneGlyphOf(0x98), PaneChar(0x98));  // the unassigned 1251 byte's look
    EXPECT_EQ(PaneTextUtf8(U"a\u202Eb😀\r\n\n"), "a\u21C6b😀\r\n\u21A1");
    EXPECT_EQ(PaneTextUtf8(U"a\nb\r\u0085", true), "a\nb\u21A4\u2327");  // as the rows break
}

}  // namespace
}  // namespace sorvel
