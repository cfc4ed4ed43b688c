// The regular-expression search against Python's re (IGNORECASE, each line by itself, so
// that no match holds an LF and ^ $ are the line's ends): the offsets and lengths in the
// table are what re gives for the same pattern and text, in each mode's encoding. Every case
// runs in one thread with tiny reads and split into tiny pieces for three threads, so that a
// match across a read and across a piece is found whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SearchReference.h"
#include "search/RegexPattern.h"
#include "search/RegexScan.h"
#include "text/CodePages.h"

namespace sorvel {
namespace {

// A UTF-8 text in the bytes of the mode's encoding.
std::string Encoded(CodePageMode mode, const std::string& utf8) {
    if (mode == CodePageMode::Utf8) return utf8;
    std::string bytes = Utf8To1251(utf8);
    for (char& c : bytes) {
        const auto ansi = static_cast<std::uint8_t>(c);
        if (mode == CodePageMode::Koi8r) c = static_cast<char>(AnsiToKoi8r(ansi).value_or('?'));
        if (mode != CodePageMode::Dos || ansi < 0x80) continue;
        for (int oem = 0x80; oem < 0x100; ++oem)
            if (static_cast<std::uint8_t>(
                    OemToAnsiText(std::string(1, static_cast<char>(oem)))[0]) == ansi)
                c = static_cast<char>(oem);
    }
    return bytes;
}

std::vector<ScanSettings> RegexScanWays() {
    return {{},
            {.ReadBytes = 7, .Threads = 1},
            {.ReadBytes = 16, .SplitFrom = 2, .Threads = 3, .PieceBytes = 48}};
}

struct RegexCase {
    CodePageMode Mode;
    const char* Pattern;  // as typed (UTF-8 here, 1251 in the field)
    const char* Text;
    int Pad;  // filler bytes before the text, on the same line
    std::int64_t From;
    bool Backward;
    std::int64_t Offset;  // re's first (backwards: last) match start, in bytes
    std::int64_t Length;  // and its length
};

TEST(RegexSearchTest, FindsWhatPythonsReFindsInEveryMode) {
    const RegexCase cases[] = {
        {CodePageMode::Win, "ERROR.*timeout", "ok\nerror: a timeout\n", 0, 0, false, 3, 16},
        {CodePageMode::Win, "[0-9]{4}-[0-9]{2}-[0-9]{2} [A-Z]+", "x 2024-05-1 a\n2024-05-17 warn\n",
         0, 0, false, 14, 15},
        {CodePageMode::Win, "cat|dog|bird", "a bird and a dog", 0, 0, false, 2, 4},
        {CodePageMode::Win, "a{2,3}", "xaaaay", 0, 0, false, 1, 3},
        {CodePageMode::Win, "a|ab", "xab", 0, 0, false, 1, 1},
        {CodePageMode::Win, "^abc", "xabc\nabc", 0, 0, false, 5, 3},
        {CodePageMode::Win, "^abc", "abc abc", 0, 1, false, -1, 0},
        {CodePageMode::Win, "abc$", "abc x\nzabc\n", 0, 0, false, 7, 3},
        {CodePageMode::Win, "a.c", "a\nc abc", 0, 0, false, 4, 3},
        {CodePageMode::Win, "a[^x]*b", "a\nb ab", 0, 0, false, 4, 2},
        {CodePageMode::Win, "a\\sb", "a\nb a b", 0, 0, false, 4, 3},
        {CodePageMode::Win, "^$", "a\n\nb", 0, 0, false, 2, 0},
        {CodePageMode::Win, "привет", "ну ПРИВЕТ мир", 0, 0, false, 3, 6},
        {CodePageMode::Win, "[а-я]+", "12 ЖУК", 0, 0, false, 3, 3},
        {CodePageMode::Win, "[^а-я ]+", "жук ЖУК 7", 0, 0, false, 8, 1},
        {CodePageMode::Dos, "привет", "ну ПРИВЕТ мир", 0, 0, false, 3, 6},
        {CodePageMode::Dos, "[а-я]+", "12 ЖУК", 0, 0, false, 3, 3},
        {CodePageMode::Koi8r, "привет", "ну ПРИВЕТ мир", 0, 0, false, 3, 6},
        {CodePageMode::Koi8r, "[а-я]+", "12 ЖУК", 0, 0, false, 3, 3},
        {CodePageMode::Utf8, "привет", "ну ПРИВЕТ мир", 0, 0, false, 5, 12},
        {CodePageMode::Utf8, "\\w+", "-- Жук", 0, 0, false, 3, 6},
        {CodePageMode::Utf8, "\\bмир\\b", "мирный мир", 0, 0, false, 13, 6},
        {CodePageMode::Utf8, "[а-я]+", "12 ЖУК", 0, 0, false, 3, 6},
        {CodePageMode::Win, "ab", "ab ab ab", 0, 7, true, 6, 2},
        {CodePageMode::Win, "ab", "ab ab ab", 0, 6, true, 3, 2},
        {CodePageMode::Win, "aa", "aaa", 0, 3, true, 1, 2},
        {CodePageMode::Win, "^x", "x\nax\nx", 0, 6, true, 5, 1},
        {CodePageMode::Win, "b+$", "abb\nab", 0, 5, true, 2, 1},
        {CodePageMode::Utf8, "ж\\w", "жа жу", 0, 100, true, 5, 4},
        {CodePageMode::Win, "ERROR.*timeout", "ERROR late timeout\n", 4090, 0, false, 4090, 18},
        {CodePageMode::Win, "user=\\w+", "user=bob", 995, 0, false, 995, 8},
        {CodePageMode::Win, "\\w+@\\w+\\.\\w+", " mail ann@host.org", 1990, 0, false, 1996, 12},
        {CodePageMode::Utf8, "жук+", "ЖУКК", 997, 0, false, 997, 8},
        {CodePageMode::Win, "user=\\w+", "user=bob x", 995, 2000, true, 995, 8},
        {CodePageMode::Win, "^ab", "\nab\nab", 996, 5000, true, 1000, 2},
        // A malformed UTF-8 byte begins no match, not even an empty one: backwards from the
        // '|', the last is the empty match at the end of the line before.
        {CodePageMode::Utf8, "|-", "\xbf\xbf\n\xff\xff|-", 0, 5, true, 2, 0},
    };
    for (const RegexCase& c : cases) {
        const std::string what = std::string(ModeCaption(c.Mode)) + " /" + c.Pattern + "/ in \"" +
                                 c.Text + "\" from " + std::to_string(c.From);
        const RegexCompile compiled = CompileRegex(c.Mode, Utf8To1251(c.Pattern));
        ASSERT_TRUE(compiled.Pattern) << what << ": " << compiled.Refusal;
        const std::string data =
            std::string(static_cast<std::size_t>(c.Pad), '.') + Encoded(c.Mode, c.Text);
        const auto size = static_cast<std::int64_t>(data.size());
        const auto direction = c.Backward ? SearchDirection::Backward : SearchDirection::Forward;
        for (const ScanSettings& way : RegexScanWays()) {
            const SearchHit hit = SearchRegexInSourceWith(
                MemoryReader(data), size, *compiled.Pattern, direction, c.From, {}, way);
            EXPECT_EQ(hit.Offset, c.Offset) << what << ", " << way.Threads << " threads";
        }
        if (c.Offset >= 0) {
            EXPECT_EQ(RegexMatchLength(MemoryReader(data), size, *compiled.Pattern, c.Offset),
                      c.Length)
                << what;
        }
    }
}

TEST(RegexSearchTest, RefusesBeforeAnyScanWithAReason) {
    const struct {
        CodePageMode Mode;
        const char* Pattern;
        const char* Reason;
    } cases[] = {
        {CodePageMode::Win, "(ab", "Не закрыта скобка ("},
        {CodePageMode::Win, "ab)", "Лишняя скобка )"},
        {CodePageMode::Win, "[ab", "Не закрыта скобка ["},
        {CodePageMode::Win, "*a", "Повтор без того, что повторять"},
        {CodePageMode::Win, "a{3,2}", "Числа в {} не по порядку"},
        {CodePageMode::Win, "[z-a]", "Диапазон в [] не по порядку"},
        {CodePageMode::Win, "ab\\", "Выражение кончается на \\"},
        {CodePageMode::Win, "(a)\\1", "Обратные ссылки не поддерживаются"},
        {CodePageMode::Utf8, "a(?=b)", "Проверки вперёд и назад не поддерживаются"},
        {CodePageMode::Win, "(?<!a)b", "Проверки вперёд и назад не поддерживаются"},
        {CodePageMode::Koi8r, "ї", "В кодировке KOI8-R нет знака «ї»"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompileRegex(c.Mode, Utf8To1251(c.Pattern)).Refusal, c.Reason) << c.Pattern;
}

}  // namespace
}  // namespace sorvel
