/*
 * Checks the mode layer that turns bytes of each encoding into characters and back, from captions
 * down to single code points. The table-driven tests go through the codec that CodecOf returns,
 * then through the two 1251 renderings, WholeFileText and TextPageText, and last through
 * DecodePageChars, which also sees the bytes around a page. Decoded text is compared as two
 * parallel lists, the characters and the offset of each one's first byte, so a wrong character and
 * a wrong position fail separately. The tests share no state, and each loop tags its checks with a
 * caption or situation.
 */
#include "text/CodePageModes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "view/ViewState.h"

namespace sorvel {
namespace {

// The pointer borrows the string's buffer and carries no length, so the string must outlive the
// call and the count must be passed beside it.
const std::uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The round trip also proves the captions distinct, since two modes with one caption could not
// both be read back. The refused strings differ from real captions by case, a missing hyphen, a
// trailing space or a missing suffix, so a lookup that trims, folds case or matches prefixes fails
// here.
TEST(CodePageModes, CaptionsNameEachModeExactly) {
    for (const CodePageMode mode : CodePageModes)
        EXPECT_EQ(ModeOfCaption(ModeCaption(mode)), mode) << ModeCaption(mode);
    EXPECT_EQ(ModeCaption(CodePageMode::Utf8), "UTF-8");
    EXPECT_EQ(ModeCaption(CodePageMode::Koi8r), "KOI8-R");
    for (const char* other : {"", "utf-8", "UTF8", "WIN ", "KOI8"})
        EXPECT_FALSE(ModeOfCaption(other)) << other;
}

// One row per mode: what the window shows of it, and "Пя" in its encoding read back with each
// character's first byte, and the bytes a typed "я" is searched as.
TEST(CodePageModes, EachCodecNamesDecodesAndEncodes) {
    struct Row {
        CodePageMode Mode;
        const char* Label4;
        const char* Key;
        std::string Fixture;
        std::vector<std::int64_t> Offsets;
        std::optional<std::string> TypedYa;
    };
    // Rows stand in the order of CodePageModes, which the loop checks index by index. Offsets
    // count from the start of the fixture: in UCODE the mark FF FE takes bytes 0 and 1 and yields
    // no character, so 1F 04 (U+041F) starts at 2 and 4F 04 (U+044F) at 4. In UTF-8 each letter
    // takes two bytes, hence 0 and 2.
    const Row rows[] = {
        {CodePageMode::Win, "UCODE DOS", "", "\xCF\xFF", {0, 1}, "\xFF"},
        {CodePageMode::Dos, "WIN UCODE", "", "\x8F\xEF", {0, 1}, "\xFF"},  // in 1251, as WIN
        {CodePageMode::Ucode, "DOS WIN", "", "\xFF\xFE\x1F\x04\x4F\x04", {2, 4}, "\xFF"},
        {CodePageMode::Utf8, "WIN DOS", "Ctrl+U", "\xD0\x9F\xD1\x8F", {0, 2}, "\xD1\x8F"},
        {CodePageMode::Koi8r, "WIN DOS", "Ctrl+K", "\xF0\xD1", {0, 1}, "\xD1"},
    };
    // Must stop the test on a mismatch, because the loop uses one index for both arrays: a longer
    // table here would read past CodePageModes, and a shorter one would leave a mode unchecked.
    ASSERT_EQ(std::size(rows), std::size(CodePageModes));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const ModeCodec& codec = CodecOf(row.Mode);
        const std::string caption(codec.Caption);
        EXPECT_EQ(CodePageModes[i], row.Mode) << caption;
        EXPECT_EQ(codec.Mode, row.Mode) << caption;
        EXPECT_EQ(ModeOfCaption(caption), row.Mode);
        EXPECT_EQ(codec.MenuEntry, caption);
        EXPECT_EQ(codec.Label4, row.Label4) << caption;
        EXPECT_EQ(codec.Key, row.Key) << caption;
        DecodedText text;
        codec.Decode(row.Fixture, true, true, text);
        EXPECT_EQ(text.Chars, U"Пя") << caption;
        EXPECT_EQ(text.Offsets, row.Offsets) << caption;
        EXPECT_EQ(codec.EncodeChar(U'я'), row.TypedYa) << caption;
    }
    // A character the encoding lacks gives no value at all, not the '?' that the text conversions
    // put in its place.
    EXPECT_FALSE(CodecOf(CodePageMode::Koi8r).EncodeChar(U'€'));
    EXPECT_FALSE(CodecOf(CodePageMode::Win).EncodeChar(U'α'));
    EXPECT_EQ(CodecOf(CodePageMode::Utf8).EncodeChar(U'😀'), "\xF0\x9F\x98\x80");
}

// The same bytes in every mode, as the whole-file view and a text page show them.
TEST(CodePageModes, WholeFileAndTextPageTexts) {
    const std::string filler(1, FillerChar);
    struct Case {
        const char* Situation;
        CodePageMode Mode;
        std::string Bytes;
        std::int64_t PageOffset;
        std::string WholeFile, TextPage;
    };
    const Case cases[] = {
        {"WIN: as read, NUL and TAB filled", CodePageMode::Win, std::string("\xCF\0\t\n", 4), 0,
         "\xCF" + filler + filler + "\n", "\xCF" + filler + filler + "\n"},
        {"DOS converts the whole file only", CodePageMode::Dos, "\x8F\xE0\t", 0,
         "\xCF\xF0" + filler, "\x8F\xE0" + filler},
        {"UCODE is not decoded on opening", CodePageMode::Ucode, std::string("A\0", 2), 0,
         "A" + filler, "A" + filler},
        {"KOI8-R everywhere, TAB filled", CodePageMode::Koi8r, "\xF0\xD2\t\xB3\x80", 4096,
         "\xCF\xF0" + filler + "\xA8?", "\xCF\xF0" + filler + "\xA8?"},
        {"UTF-8: NUL filled after decoding, TAB and LF kept", CodePageMode::Utf8,
         std::string("\xD0\x9F\0\t\r\n\n", 7), 0, "\xCF" + filler + "\t\r\n\n",
         "\xCF" + filler + "\t\r\n\n"},
        {"UTF-8 mark skipped at the file's start", CodePageMode::Utf8, "\xEF\xBB\xBFOK", 0, "OK",
         "OK"},
        {"UTF-8 mark inside a page is a character 1251 lacks", CodePageMode::Utf8, "\xEF\xBB\xBFOK",
         48, "OK", "?OK"},
        {"UTF-8 sequences cut by the page's start and end", CodePageMode::Utf8,
         "\x80\x80"
         "a\xD0\x91\xF0\x9F",
         4096, "??a\xC1??", "??a\xC1??"},
    };
    for (const Case& c : cases) {
        const auto count = static_cast<std::int64_t>(c.Bytes.size());
        EXPECT_EQ(WholeFileText(c.Mode, Bytes(c.Bytes), count), c.WholeFile) << c.Situation;
        EXPECT_EQ(TextPageText(c.Mode, Bytes(c.Bytes), count, c.PageOffset), c.TextPage)
            << c.Situation;
    }
    // A null pointer is allowed when the count is zero or negative, and the result is then empty.
    EXPECT_EQ(WholeFileText(CodePageMode::Utf8, nullptr, 0), "");
    EXPECT_EQ(TextPageText(CodePageMode::Koi8r, nullptr, -1, 0), "");
}

// Each byte of a malformed sequence is one U+FFFD, as each was one '?'; the mark counts only
// at the file's start.
TEST(CodePageModes, Utf8DecodingOfMalformedSequencesAndTheMark) {
    struct Case {
        const char* Situation;
        std::string Bytes;
        bool AtFileStart;
        std::u32string Chars;
        std::vector<std::int64_t> Offsets;
    };
    // Offsets are positions in the input, not in the output: the valid row's characters take 1, 2,
    // 3 and 4 bytes and so begin at 0, 1, 3 and 6, and after a skipped mark "ok" begins at 3. Some
    // literals are split because a hex escape would otherwise swallow a following letter such as
    // 'A' as another digit.
    const Case cases[] = {
        {"valid of every length",
         "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
         true,
         U"aé中😀",
         {0, 1, 3, 6}},
        {"overlong",
         "\xC0\xAF\xE0\x80\xAF",
         true,
         U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD",
         {0, 1, 2, 3, 4}},
        {"surrogate", "\xED\xA0\x80", true, U"\uFFFD\uFFFD\uFFFD", {0, 1, 2}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", true, U"\uFFFD\uFFFD\uFFFD\uFFFD", {0, 1, 2, 3}},
        {"cut short",
         "\xE2\x82"
         "A\xF0\x9F",
         true,
         U"\uFFFD\uFFFDA\uFFFD\uFFFD",
         {0, 1, 2, 3, 4}},
        {"stray continuation, never a lead",
         "\x80\xF5\xFF",
         true,
         U"\uFFFD\uFFFD\uFFFD",
         {0, 1, 2}},
        {"mark at the start", "\xEF\xBB\xBFok", true, U"ok", {3, 4}},
        {"mark elsewhere is a character", "\xEF\xBB\xBFok", false, U"\uFEFFok", {0, 3, 4}},
        {"mark after the start", "a\xEF\xBB\xBF", true, U"a\uFEFF", {0, 1}},
    };
    for (const Case& c : cases) {
        DecodedText text;
        CodecOf(CodePageMode::Utf8).Decode(c.Bytes, c.AtFileStart, true, text);
        EXPECT_EQ(text.Chars, c.Chars) << c.Situation;
        EXPECT_EQ(text.Offsets, c.Offsets) << c.Situation;
    }
}

// A text page shows the characters whose first byte it holds, each whole, from the bytes
// either side of it; nothing at an edge reads U+FFFD unless the file has it there.
TEST(CodePageModes, TextPageHoldsTheCharactersItsBytesBegin) {
    struct Case {
        const char* Situation;
        CodePageMode Mode;
        std::string Before, Page, After;
        std::u32string Chars;
        std::vector<std::int64_t> Offsets;
    };
    // Every page begins at offset 1000. In the first row D0 lies at 999, so the 9F at 1000
    // finishes a character of the page before and shows nothing; a and b follow at 1001 and 1002,
    // and E4 B8 at 1003 is completed by the AD from After, whose z is left to the next page.
    const Case cases[] = {
        {"cut at both edges",
         CodePageMode::Utf8,
         "x\xD0",
         "\x9F"
         "ab\xE4\xB8",
         "\xADz",
         U"ab中",
         {1001, 1002, 1003}},
        {"a four-byte character begun before",
         CodePageMode::Utf8,
         "\xF0\x9F\x98",
         "\x80z",
         "",
         U"z",
         {1001}},
        {"a stray continuation byte is the page's",
         CodePageMode::Utf8,
         "ab",
         "\x80x",
         "",
         U"\uFFFDx",
         {1000, 1001}},
        {"cut by the file's end",
         CodePageMode::Utf8,
         "",
         "a\xF0\x9F",
         "",
         U"a\uFFFD\uFFFD",
         {1000, 1001, 1002}},
        {"8-bit modes take no context",
         CodePageMode::Koi8r,
         "",
         "\x80\xF0",
         "",
         U"─П",
         {1000, 1001}},
    };
    for (const Case& c : cases) {
        // Keeps the table honest: a row may not give more bytes before the page than the mode's
        // declared context.
        ASSERT_EQ(static_cast<int>(c.Before.size()) <= PageContextBytes(c.Mode), true);
        const DecodedText text = DecodePageChars(c.Mode, c.Before, c.Page, c.After, 1000);
        EXPECT_EQ(text.Chars, c.Chars) << c.Situation;
        EXPECT_EQ(text.Offsets, c.Offsets) << c.Situation;
    }
    // A UTF-8 character has at most four bytes, so one that reaches into the page began at most
    // three bytes before it. A one-byte encoding needs none.
    EXPECT_EQ(PageContextBytes(CodePageMode::Utf8), 3);
    EXPECT_EQ(PageContextBytes(CodePageMode::Win), 0);
}

}  // namespace
}  // namespace sorvel
