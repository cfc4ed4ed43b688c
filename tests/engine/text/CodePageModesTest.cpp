#include "text/CodePageModes.h"

#include <gtest/gtest.h>

#include <string>

#include "view/ViewState.h"

namespace sorvel {
namespace {

const std::uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(CodePageModes, CaptionsNameEachModeExactly) {
    for (const CodePageMode mode : CodePageModes)
        EXPECT_EQ(ModeOfCaption(ModeCaption(mode)), mode) << ModeCaption(mode);
    EXPECT_EQ(ModeCaption(CodePageMode::Utf8), "UTF-8");
    EXPECT_EQ(ModeCaption(CodePageMode::Koi8r), "KOI8-R");
    for (const char* other : {"", "utf-8", "UTF8", "WIN ", "KOI8"})
        EXPECT_FALSE(ModeOfCaption(other)) << other;
    EXPECT_EQ(ActiveMode("koi8-r"), CodePageMode::Win);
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
        {"UTF-8: NUL and TAB filled after decoding, LF kept", CodePageMode::Utf8,
         std::string("\xD0\x9F\0\t\r\n\n", 7), 0, "\xCF" + filler + filler + "\r\n\n",
         "\xCF" + filler + filler + "\r\n\n"},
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
    EXPECT_EQ(WholeFileText(CodePageMode::Utf8, nullptr, 0), "");
    EXPECT_EQ(TextPageText(CodePageMode::Koi8r, nullptr, -1, 0), "");
}

}  // namespace
}  // namespace sorvel
