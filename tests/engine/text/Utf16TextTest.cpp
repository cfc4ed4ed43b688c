/*
 * Feeds UTF-16 bytes through the loader that fills a text pane and through the decoder beneath the
 * same rules, which keeps whole characters with their byte offsets. The file tests write bytes to
 * a temporary folder, load them into a pane that already holds text and look at what the pane
 * shows, in Windows-1251. The others call the decoder and the byte swap directly on memory.
 */
#include "text/Utf16Text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "files/FileError.h"
#include "text/MemoryTextPane.h"
#include "view/ViewState.h"

namespace sorvel {
namespace {

class Utf16TextTest : public ::testing::Test {
protected:
    // Text to be lost or kept: a load that succeeds replaces it, and one that fails or has nothing
    // to read must leave it.
    void SetUp() override { memo_.SetText("old text"); }

    // Writes under the same name and into the same pane at each call, so text left over from an
    // earlier case would show in the result.
    std::string Load(const std::string& bytes) {
        const std::string path = folder_.Write("file.txt", bytes);
        LoadUnicodeText(path, path, memo_);
        return memo_.Text();
    }

    test::TempFolder folder_;
    MemoryTextPane memo_;
};

TEST_F(Utf16TextTest, FileBytesToPaneText) {
    struct Case {
        const char* Situation;
        std::string File;
        std::string Pane;
    };
    const Case cases[] = {
        {"little-endian mark",
         std::string("\xFF\xFE"
                     "A\0B\0",
                     6),
         "AB"},
        {"big-endian mark", std::string("\xFE\xFF\0A\0B", 6), "AB"},
        {"no mark", std::string("A\0B\0", 4), "AB"},
        {"empty file", "", ""},
        {"only the little-endian mark", "\xFF\xFE", ""},
        {"only the big-endian mark", "\xFE\xFF", ""},
        {"zero unit ends the text", std::string("A\0\0\0B\0", 6), "A"},
        {"zero unit ends big-endian text", std::string("\xFE\xFF\0A\0\0\0B", 8), "A"},
        {"odd count, little-endian", std::string("A\0B", 3), "AB"},
        {"odd count, big-endian: last byte x 256", std::string("\xFE\xFF\0A\x42", 5), "A?"},
        {"odd count, one byte", "A", "A"},
        {"LF-only lines", std::string("a\0\n\0b\0\n\0", 8), "a\r\nb\r\n"},
        {"lone CR", std::string("a\0\r\0b\0", 6), "a\r\nb"},
        {"CR LF stays one break", std::string("a\0\r\0\n\0b\0", 8), "a\r\nb"},
        {"LF CR is two breaks", std::string("a\0\n\0\r\0b\0", 8), "a\r\n\r\nb"},
        {"CR CR LF is two breaks", std::string("\r\0\r\0\n\0", 6), "\r\n\r\n"},
        {"TAB stays a TAB", std::string("a\0\t\0b\0", 6), "a\tb"},
        {"Cyrillic", std::string("\xFF\xFE\x1F\x04\x40\x04\x01\x04", 8), "\xCF\xF0\xA8"},
        {"big-endian Cyrillic", std::string("\xFE\xFF\x04\x1F\x04\x51", 6), "\xCF\xB8"},
        {"character 1251 lacks", std::string("a\0\x2D\x4E", 4), "a?"},
        {"surrogate pair is one '?'", std::string("\x3D\xD8\x00\xDE!\0", 6), "?!"},
        {"lone surrogate is one '?'", std::string("\x3D\xD8!\0", 4), "?!"},
        {"a UTF-8 mark is read as UTF-16",
         "\xEF\xBB\xBF"
         "A",
         "??"},
    };
    for (const auto& c : cases) EXPECT_EQ(Load(c.File), c.Pane) << c.Situation;
}

// Every character is kept in the pane, whatever 1251 has: a pair is one character, a
// surrogate without its partner is U+FFFD. Offsets are each character's first byte.
TEST(DecodeUtf16Text, KeepsEveryCharacterWithItsFirstByte) {
    using namespace std::string_literals;
    struct Case {
        const char* Situation;
        std::string Bytes;
        std::u32string Chars;
        std::vector<std::int64_t> Offsets;
    };
    // Offsets count from the first byte of the input, so text after a mark starts at 2. The pair
    // D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex and takes one offset. A lone LF at byte 2
    // becomes two characters, and both carry offset 2.
    const Case cases[] = {
        {"Chinese and Greek", "\x2D\x4E\xB1\x03"s, U"中α", {0, 2}},
        {"a pair is one character", "\xFF\xFE\x3D\xD8\x00\xDE!\0"s, U"😀!", {2, 6}},
        {"big-endian pair", "\xFE\xFF\xD8\x3D\xDE\x00"s, U"😀", {2}},
        {"lone high surrogate", "\x3D\xD8!\0"s, U"\uFFFD!", {0, 2}},
        {"lone low surrogate", "\x00\xDE!\0"s, U"\uFFFD!", {0, 2}},
        {"reversed pair", "\x00\xDE\x3D\xD8"s, U"\uFFFD\uFFFD", {0, 2}},
        {"high surrogate cut by the end", "a\0\x3D\xD8"s, U"a\uFFFD", {0, 2}},
        {"odd count, big-endian: last byte x 256", "\xFE\xFF\0A\x42"s, U"A\u4200", {2, 4}},
        {"a lone LF is a CR LF at its byte", "a\0\n\0"s, U"a\r\n", {0, 2, 2}},
        {"TAB kept, zero unit ends", "\t\0\0\0b\0"s, U"\t", {0}},
    };
    for (const Case& c : cases) {
        DecodedText text;
        DecodeUtf16Text(c.Bytes, true, text);
        EXPECT_EQ(text.Chars, c.Chars) << c.Situation;
        EXPECT_EQ(text.Offsets, c.Offsets) << c.Situation;
    }
}

TEST_F(Utf16TextTest, NoFileOnViewReadsNothing) {
    // The second path names a missing file, so an attempt to open it would raise a FileError and
    // fail the test.
    LoadUnicodeText("", folder_.PathOf("missing"), memo_);
    EXPECT_EQ(memo_.Text(), "old text");
}

TEST_F(Utf16TextTest, UnreadablePathsRaiseTheFileErrorAndKeepThePane) {
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a loader
    // that simply opened it would hang instead of failing.
    const std::string fifo = folder_.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder_.PathOf("missing"), folder_.Path(), fifo}) {
        try {
            LoadUnicodeText(path, path, memo_);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << path << " was read";
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        EXPECT_EQ(memo_.Text(), "old text") << path;
    }
}

TEST_F(Utf16TextTest, HugeFileIsReadOnlyUpToTheWholeFileLimit) {
    std::string head;
    // One unit more than the limit holds. A read that went past the limit would therefore show one
    // A too many in the pane.
    for (int unit = 0; unit < WholeFileLimit / 2 + 1; ++unit) head += std::string("A\0", 2);
    const std::string path = folder_.WriteSparse("huge.txt", std::int64_t{1} << 30, {{0, head}});
    LoadUnicodeText(path, path, memo_);
    EXPECT_EQ(memo_.Text(), std::string(WholeFileLimit / 2, 'A'));
}

TEST(SwapByteOrder, StopsAtTheZeroUnitAndLeavesItAndWhatFollows) {
    // 1234 stands after the zero unit and would turn into 3412 if the swap went on over the whole
    // array.
    char16_t units[] = {0x4100, 0x1F04, 0x0000, 0x1234};
    SwapByteOrder(units);
    EXPECT_EQ(units[0], 0x0041);
    EXPECT_EQ(units[1], 0x041F);
    EXPECT_EQ(units[2], 0x0000);
    EXPECT_EQ(units[3], 0x1234);
}

}  // namespace
}  // namespace sorvel
