// The byte search: its hexadecimal text, and exact bytes with wildcards found both ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TempFolder.h"
#include "search/FileSearch.h"

namespace sorvel {
namespace {

// Turns hexadecimal text into byte patterns, checking either the bytes and mask or the refusal
// message, and then searches a file with such patterns. ParseHexPattern hands back a Pattern,
// which is empty on refusal, and the Refusal text. The second test dereferences Pattern without
// looking, so its rows must hold text that the parser accepts. It passes the result to
// SearchPattern::Bytes and searches forwards and backwards from the same offset.
TEST(FileSearchBytesTest, HexTextGivesBytesOrAReason) {
    const std::string exact(4, '\xFF');
    struct Case {
        const char* Text;
        std::string Bytes;  // empty: refused with `Refusal`
        std::string Mask;
        const char* Refusal = "";
    };
    const Case cases[] = {
        {"4D 5A 90 00", std::string("\x4D\x5A\x90\x00", 4), exact},
        {"4d5a9000", std::string("\x4D\x5A\x90\x00", 4), exact},
        {"  4D5A \t 9000 ", std::string("\x4D\x5A\x90\x00", 4), exact},
        {"4D ?? ?? 00", std::string("\x4D\x00\x00\x00", 4), std::string("\xFF\x00\x00\xFF", 4)},
        {"??FF", std::string("\x00\xFF", 2), std::string("\x00\xFF", 2)},
        {"", "", "", "Введите байты, например 4D 5A 90 00"},
        {"   ", "", "", "Введите байты, например 4D 5A 90 00"},
        {"4G", "", "", "«G» — не шестнадцатеричная цифра"},
        {"0x4D", "", "", "«x» — не шестнадцатеричная цифра"},
        {"4D,5A", "", "", "«,» — не шестнадцатеричная цифра"},
        {"4D \xD0\xAF", "", "", "Допустимы только шестнадцатеричные цифры, пробелы и ??"},
        {"4D 5A9", "", "", "В «5A9» нечётное число цифр: у байта их две"},
        {"4 D", "", "", "В «4» нечётное число цифр: у байта их две"},
        {"4?", "", "", "«4?»: байт — две цифры, любой байт — ??"},
        {"?? ??", "", "", "Нужен хотя бы один известный байт, не только ??"},
    };
    for (const Case& c : cases) {
        const HexPatternParse parse = ParseHexPattern(c.Text);
        if (c.Bytes.empty()) {
            EXPECT_FALSE(parse.Pattern) << c.Text;
            EXPECT_EQ(parse.Refusal, c.Refusal) << c.Text;
        } else {
            // Must be an ASSERT: the next line dereferences Pattern, which a refusal leaves empty.
            ASSERT_TRUE(parse.Pattern) << c.Text << ": " << parse.Refusal;
            EXPECT_EQ(*parse.Pattern, (BytePattern{c.Bytes, c.Mask})) << c.Text;
        }
    }
}

TEST(FileSearchBytesTest, ExactBytesWithAndWithoutWildcards) {
    // Each replacement below is as long as what it replaces, so the offsets stay put and the file
    // stays 200 bytes long.
    std::string data(200, '.');
    data.replace(20, 4, "MZab");
    data.replace(60, 4, "mzAB");
    data.replace(100, 4, std::string("MZ\x90\x00", 4));
    data.replace(150, 4, std::string("MZ\x00\x00", 4));
    test::TempFolder folder;
    const std::string path = folder.Write("file", data);
    struct Case {
        const char* Hex;
        std::int64_t From;
        std::int64_t Forward;
        std::int64_t Backward;
    };
    const Case cases[] = {
        {"4D 5A 61 62", 0, 20, -1},  // MZab: no case folding, so not mzAB
        {"6D 7A 41 42", 0, 60, -1},  {"4D 5A 61 62", 21, -1, 20},    {"4D 5A 90 00", 0, 100, -1},
        {"4D 5A ?? 00", 0, 100, -1}, {"4D 5A ?? 00", 101, 150, 100}, {"4D5A????", 200, -1, 150},
        {"?? 5A", 0, 20, -1},        {"5A ??", 200, -1, 151},        {"2E ?? 2E", 0, 0, -1},
    };
    for (const Case& c : cases) {
        const SearchPattern pattern = SearchPattern::Bytes(*ParseHexPattern(c.Hex).Pattern);
        EXPECT_EQ(SearchInFile(path, pattern, SearchDirection::Forward, c.From, {}).Offset,
                  c.Forward)
            << c.Hex << " from " << c.From;
        EXPECT_EQ(SearchInFile(path, pattern, SearchDirection::Backward, c.From, {}).Offset,
                  c.Backward)
            << c.Hex << " back from " << c.From;
    }
}

}  // namespace
}  // namespace sorvel
