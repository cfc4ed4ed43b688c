#include "text/CodePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace sorvel {
namespace {

std::string AllBytes() {
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
    return bytes;
}

std::uint8_t At(const std::string& text, int index) {
    return static_cast<std::uint8_t>(text[index]);
}

// DOS 866 ranges whose characters 1251 has, as (first 866 byte, last, first 1251 byte).
struct OemRange {
    int First, Last, Ansi;
};
const OemRange OemRanges[] = {
    {0x00, 0x7F, 0x00},                      // ASCII and the control bytes
    {0x80, 0x9F, 0xC0},                      // А..Я
    {0xA0, 0xAF, 0xE0},                      // а..п
    {0xE0, 0xEF, 0xF0},                      // р..я
    {0xF0, 0xF0, 0xA8}, {0xF1, 0xF1, 0xB8},  // Ё ё
    {0xF2, 0xF2, 0xAA}, {0xF3, 0xF3, 0xBA},  // Є є
    {0xF4, 0xF4, 0xAF}, {0xF5, 0xF5, 0xBF},  // Ї ї
    {0xF6, 0xF6, 0xA1}, {0xF7, 0xF7, 0xA2},  // Ў ў
    {0xF8, 0xF8, 0xB0}, {0xFA, 0xFA, 0xB7},  // ° ·
    {0xFC, 0xFC, 0xB9}, {0xFD, 0xFD, 0xA4},  // № ¤
    {0xFF, 0xFF, 0xA0},                      // no-break space
};

// The readable stand-ins for what 1251 lacks: shades and blocks '#', lines '|' '-' '=',
// joints '+', the bullet operator the middle dot, the square root 'V', the black square '#'.
const std::string BoxDrawingFits =
    "###|++++++|+++++"   // B0..BF
    "++++-++++++++=++"   // C0..CF
    "+++++++++++#####";  // D0..DF
const std::pair<int, char> SymbolFits[] = {{0xF9, '\xB7'}, {0xFB, 'V'}, {0xFE, '#'}};

TEST(OemToAnsiText, EveryByteHasItsCharacterOrTheDocumentedStandIn) {
    const std::string ansi = OemToAnsiText(AllBytes());
    ASSERT_EQ(ansi.size(), 256u);
    std::vector<bool> checked(256, false);
    std::set<std::uint8_t> exactBytes;
    for (const auto& range : OemRanges) {
        for (int b = range.First; b <= range.Last; ++b) {
            EXPECT_EQ(At(ansi, b), range.Ansi + (b - range.First)) << std::hex << b;
            exactBytes.insert(At(ansi, b));
            checked[b] = true;
        }
    }
    for (int b = 0xB0; b <= 0xDF; ++b) {
        EXPECT_EQ(ansi[b], BoxDrawingFits[b - 0xB0]) << std::hex << b;
        checked[b] = true;
    }
    for (const auto& [oem, fit] : SymbolFits) {
        EXPECT_EQ(ansi[oem], fit) << std::hex << oem;
        checked[oem] = true;
    }
    EXPECT_EQ(std::count(checked.begin(), checked.end(), true), 256);
    // Characters 1251 has come back distinct, so the DOS text can be told apart exactly.
    EXPECT_EQ(exactBytes.size(), 256u - BoxDrawingFits.size() - std::size(SymbolFits));
}

TEST(OemToAnsiText, KeepsLengthAndOrder) {
    EXPECT_EQ(OemToAnsiText(""), "");
    // "Привет" in 866, framed by a DOS box line.
    EXPECT_EQ(OemToAnsiText("\xC9\xCD\x8F\xE0\xA8\xA2\xA5\xE2\xCD\xBB"),
              "+=\xCF\xF0\xE8\xE2\xE5\xF2=+");
}

TEST(Koi8rToAnsiText, EveryByteHasItsCharacterOrAQuestionMark) {
    // KOI8-R orders its letters by their Latin sound: small letters from C0, capitals from E0.
    const std::string small = Utf16To1251(u"юабцдефгхийклмнопярстужвьызшэщчъ");
    const std::string capital = Utf16To1251(u"ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ");
    ASSERT_EQ(small.size() + capital.size(), 64u);
    std::string expected = AllBytes().substr(0, 0x80) + std::string(0x40, '?') + small + capital;
    // What 1251 has among the box drawing and symbols of 80..BF.
    const std::pair<int, int> symbols[] = {
        {0x9A, 0xA0}, {0x9C, 0xB0}, {0x9E, 0xB7},  // no-break space ° ·
        {0xA3, 0xB8}, {0xB3, 0xA8}, {0xBF, 0xA9},  // ё Ё ©
    };
    for (const auto& [koi8r, ansi] : symbols) expected[koi8r] = static_cast<char>(ansi);
    EXPECT_EQ(Koi8rToAnsiText(AllBytes()), expected);
    EXPECT_EQ(Koi8rToAnsiText(""), "");
}

TEST(Utf8To1251, OneByteACharacterAndOneQuestionMarkAMalformedByte) {
    struct Case {
        const char* Situation;
        std::string Utf8;
        std::string Expected;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"ASCII and control bytes stay", std::string("a\tb\r\nc\0\x7F", 8),
         std::string("a\tb\r\nc\0\x7F", 8)},
        {"Russian", "Привет Ёё", "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8"},
        {"Ukrainian and Belarusian", "ЄєІіЇїҐґЎў", "\xAA\xBA\xB2\xB3\xAF\xBF\xA5\xB4\xA1\xA2"},
        {"punctuation and signs", "«»—–…№€", "\xAB\xBB\x97\x96\x85\xB9\x88"},
        {"no-break space, and the C1 control 1251 leaves unassigned", "\xC2\xA0\xC2\x98", "\xA0?"},
        {"4-byte emoji is one character",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"character 1251 lacks", "é中\uFFFD", "???"},
        {"byte-order mark is a character here",
         "\xEF\xBB\xBF"
         "a",
         "?a"},
        {"sequence cut at the end", "a\xE2\x82", "a??"},
        {"4-byte sequence cut at the end", "\xF0\x9F\x98", "???"},
        {"sequence cut by a letter",
         "\xE2\x82"
         "a",
         "??a"},
        {"sequence cut by another sequence", "\xE2\x82\xD0\x81", "??\xA8"},
        {"overlong 2-byte", "\xC0\xAF\xC1\xBF", "????"},
        {"overlong 3-byte", "\xE0\x80\xAF", "???"},
        {"overlong 4-byte", "\xF0\x8F\xBF\xBF", "????"},
        {"surrogate encodings", "\xED\xA0\x80\xED\xBF\xBF", "??????"},
        {"last code before the surrogates", "\xED\x9F\xBF", "?"},
        {"last code of Unicode", "\xF4\x8F\xBF\xBF", "?"},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF5", "?????"},
        {"stray continuation bytes",
         "a\x80"
         "b\xBF",
         "a?b?"},
        {"lead byte alone before ASCII", "\xD0 ", "? "},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8To1251(c.Utf8), c.Expected) << c.Situation;
}

TEST(Cp1251ToUnicode, EveryAssignedByteRoundTripsThroughUtf16) {
    EXPECT_EQ(Cp1251ToUnicode(0x98), U'\uFFFD');
    EXPECT_EQ(Cp1251ToUnicode(0xC0), U'А');
    EXPECT_EQ(Cp1251ToUnicode(0xFF), U'я');
    EXPECT_EQ(Cp1251ToUnicode(0x88), U'€');
    EXPECT_EQ(Cp1251ToUnicode(0xB9), U'№');
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue;
        const std::u16string unit(1, static_cast<char16_t>(Cp1251ToUnicode(b)));
        EXPECT_EQ(Utf16To1251Exact(unit), std::string(1, static_cast<char>(b))) << std::hex << b;
    }
}

TEST(Utf16To1251, OneQuestionMarkPerMissingCharacter) {
    struct Case {
        const char* Situation;
        std::u16string Text;
        std::string Expected;
        bool Exact;
    };
    const Case cases[] = {
        {"empty", u"", "", true},
        {"Cyrillic and Latin", u"Привет, World Ёё", "\xCF\xF0\xE8\xE2\xE5\xF2, World \xA8\xB8",
         true},
        {"TAB and line breaks stay", u"a\tb\r\nc", "a\tb\r\nc", true},
        {"CJK character", u"a中b", "a?b", false},
        {"surrogate pair is one character", u"a\U0001F600b", "a?b", false},
        {"two pairs in a row", u"\U0001F600\U0001F601", "??", false},
        {"lone high surrogate", std::u16string{u'a', char16_t(0xD800), u'b'}, "a?b", false},
        {"lone low surrogate", std::u16string{u'a', char16_t(0xDC00), u'b'}, "a?b", false},
        {"high surrogate at the end", std::u16string{u'a', char16_t(0xD83D)}, "a?", false},
        {"low before high", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "??", false},
        {"Latin-1 letter 1251 lacks", u"é", "?", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16To1251(c.Text), c.Expected) << c.Situation;
        const auto exact = Utf16To1251Exact(c.Text);
        EXPECT_EQ(exact.value_or("<none>"), c.Exact ? c.Expected : "<none>") << c.Situation;
    }
}

// Every 1251 case pair (capital, small); every other byte is its own upper and lower form.
std::vector<std::pair<int, int>> CasePairs() {
    std::vector<std::pair<int, int>> pairs;
    for (int b = 'A'; b <= 'Z'; ++b) pairs.emplace_back(b, b + 0x20);
    for (int b = 0xC0; b <= 0xDF; ++b) pairs.emplace_back(b, b + 0x20);  // А..Я
    const std::pair<int, int> more[] = {
        {0x80, 0x90},  // Ђ ђ
        {0x81, 0x83},  // Ѓ ѓ
        {0x8A, 0x9A},  // Љ љ
        {0x8C, 0x9C},  // Њ њ
        {0x8D, 0x9D},  // Ќ ќ
        {0x8E, 0x9E},  // Ћ ћ
        {0x8F, 0x9F},  // Џ џ
        {0xA1, 0xA2},  // Ў ў
        {0xA3, 0xBC},  // Ј ј
        {0xA5, 0xB4},  // Ґ ґ
        {0xA8, 0xB8},  // Ё ё
        {0xAA, 0xBA},  // Є є
        {0xAF, 0xBF},  // Ї ї
        {0xB2, 0xB3},  // І і
        {0xBD, 0xBE},  // Ѕ ѕ
    };
    pairs.insert(pairs.end(), std::begin(more), std::end(more));
    return pairs;
}

TEST(CharUpperLower1251, EveryByteAgainstThePairsOfTheCodePage) {
    std::vector<int> upper(256), lower(256);
    for (int b = 0; b < 256; ++b) upper[b] = lower[b] = b;
    for (const auto& [capital, small] : CasePairs()) {
        upper[small] = capital;
        lower[capital] = small;
    }
    // µ's capital is Greek, which 1251 lacks; the unassigned 0x98 has no case.
    ASSERT_EQ(upper[0xB5], 0xB5);
    ASSERT_EQ(upper[0x98], 0x98);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(CharUpper1251(b), upper[b]) << std::hex << b;
        EXPECT_EQ(CharLower1251(b), lower[b]) << std::hex << b;
    }
}

TEST(LowerCaseCyr, EveryByteAgainstTheFoldingTable) {
    std::string expected = AllBytes();
    for (int b = 'A'; b <= 'Z'; ++b) expected[b] = static_cast<char>(b + 0x20);
    for (int b = 0xC0; b <= 0xDF; ++b) expected[b] = static_cast<char>(b + 0x20);
    const std::pair<int, int> folded[] = {{0x81, 0x83}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
                                          {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (const auto& [capital, small] : folded) expected[capital] = static_cast<char>(small);
    EXPECT_EQ(LowerCaseCyr(AllBytes()), expected);
    // The capitals the folding leaves alone, although 1251 has their small letters.
    for (int capital : {0x80, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0xA1, 0xA3}) {
        EXPECT_EQ(At(LowerCaseCyr(std::string(1, static_cast<char>(capital))), 0), capital);
        EXPECT_NE(CharLower1251(capital), capital);
    }
    EXPECT_EQ(LowerCaseCyr(""), "");
}

// The pane reads 1251 one character a byte and back: every byte, 0x98 included.
TEST(PaneCharsOf1251, EveryByteReadsBackAndEveryOtherCharacterIsAQuestionMark) {
    const std::u32string chars = From1251(AllBytes());
    EXPECT_EQ(To1251(chars), AllBytes());
    EXPECT_EQ(chars[0x98], U'\u0098');
    EXPECT_EQ(chars[0xC0], U'А');
    EXPECT_EQ(To1251(U"α\uFFFD😀\u0099"), "????");
}

// KOI8-R: 256 distinct characters, the box drawing among them, each read back to its byte.
TEST(Koi8rChars, EveryByteHasItsOwnCharacterAndReadsBack) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = Koi8rToUnicode(static_cast<std::uint8_t>(byte));
        seen.insert(c);
        EXPECT_EQ(Koi8rByteOf(c), byte) << std::hex << byte;
    }
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(Koi8rToUnicode(0x80), U'─');
    EXPECT_EQ(Koi8rToUnicode(0xF0), U'П');
    EXPECT_FALSE(Koi8rByteOf(U'€'));
}

}  // namespace
}  // namespace sorvel
