#pragma once
// The text pane's contract, run against every pane: the in-memory one (engine tests) and
// the Qt one (UI tests). A pane type joins by a factory with
//   static std::unique_ptr<Pane> Make();          // an empty pane, 672 x 413 where it matters
//   static std::int64_t TopLine(const Pane&);     // the first line on view
// and INSTANTIATE_TYPED_TEST_SUITE_P(Name, TextPaneContract, Factory).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text/TextPane.h"

namespace sorvel {

template <typename Factory>
class TextPaneContract : public ::testing::Test {
protected:
    decltype(Factory::Make()) pane = Factory::Make();
    std::int64_t TopLine() const { return Factory::TopLine(*pane); }
};

TYPED_TEST_SUITE_P(TextPaneContract);

TYPED_TEST_P(TextPaneContract, StartsEmptyWrappedWithoutScrollBars) {
    TextPane& pane = *this->pane;
    EXPECT_TRUE(pane.IsEmpty());
    EXPECT_EQ(pane.Text(), "");
    EXPECT_EQ(pane.LineCount(), 0);
    EXPECT_EQ(pane.Caret(), (CaretPos{0, 0}));
    EXPECT_EQ(pane.SelLength(), 0);
    EXPECT_TRUE(pane.WordWrap());
    EXPECT_EQ(pane.ScrollBars(), PaneScrollBars::None);
    EXPECT_EQ(pane.FontSizePoints(), 10);
}

// Only CR LF ends a line; lone CRs and LFs, and every other byte, read back as set.
TYPED_TEST_P(TextPaneContract, LinesAreSplitAtCrLfOnlyAndReadBackExactly) {
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"abc", {"abc"}},
        {"abc\r\n", {"abc"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc", {"a\rb\nc"}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb\n", {"a\r", "b\n"}},
        {"\n\r\n\r", {"\n", "\r"}},
        {"\xcf\xf0\xe8\xe2\xe5\xf2\r\n\x10\x98\xa0\xad",
         {"\xcf\xf0\xe8\xe2\xe5\xf2", "\x10\x98\xa0\xad"}},
        {everyByte, {everyByte}},
    };
    TextPane& pane = *this->pane;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        pane.SetText(c.text);
        EXPECT_EQ(pane.Text(), c.text);
        EXPECT_EQ(pane.IsEmpty(), c.text.empty());
        ASSERT_EQ(pane.LineCount(), static_cast<std::int64_t>(c.lines.size()));
        std::int64_t start = 0;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const auto line = static_cast<std::int64_t>(i);
            EXPECT_EQ(pane.LineText(line), c.lines[i]);
            EXPECT_EQ(pane.LineStart(line), start);
            start += static_cast<std::int64_t>(c.lines[i].size()) + 2;
        }
        EXPECT_EQ(pane.LineText(pane.LineCount()), "");
        EXPECT_EQ(pane.LineText(-1), "");
    }
}

TYPED_TEST_P(TextPaneContract, AppendedLinesAlwaysStartALineOfTheirOwn) {
    const struct {
        std::string before;
        std::vector<std::string> appended;
        std::string after;
    } cases[] = {
        {"", {"x", "y"}, "x\r\ny\r\n"},   {"ab", {"c"}, "ab\r\nc\r\n"},
        {"ab\r\n", {"c"}, "ab\r\nc\r\n"}, {"ab\r", {"\nc"}, "ab\r\r\n\nc\r\n"},
        {"", {"", ""}, "\r\n\r\n"},
    };
    TextPane& pane = *this->pane;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before));
        pane.SetText(c.before);
        for (const std::string& line : c.appended) pane.AppendLine(line);
        EXPECT_EQ(pane.Text(), c.after);
        const auto last = static_cast<std::int64_t>(c.appended.size()) - 1;
        EXPECT_EQ(pane.LineText(pane.LineCount() - 1), c.appended[static_cast<std::size_t>(last)]);
        // Appending never moves the caret.
        EXPECT_EQ(pane.SelStart(), 0);
        EXPECT_EQ(pane.Caret(), (CaretPos{0, 0}));
    }
}

TYPED_TEST_P(TextPaneContract, ClearEmptiesAndSetTextResetsTheSelection) {
    TextPane& pane = *this->pane;
    pane.SetText("Abc\r\nxx ABC");
    pane.SetSelStart(8);
    pane.SetSelLength(3);
    pane.SetText("other\r\ntext");
    EXPECT_EQ(pane.SelStart(), 0);
    EXPECT_EQ(pane.SelLength(), 0);
    pane.SetSelStart(4);
    pane.Clear();
    EXPECT_TRUE(pane.IsEmpty());
    EXPECT_EQ(pane.LineCount(), 0);
    EXPECT_EQ(pane.SelStart(), 0);
}

// Character indexes count CR LF as 2; the caret is the selection's end. A lone LF (which the
// Qt pane shows as a break) is one character of its line.
TYPED_TEST_P(TextPaneContract, SelectionIndexesCountCrLfAsTwo) {
    const struct {
        std::string text;
        std::int64_t start, length;
        std::int64_t selStart, selLength;
        CaretPos caret;
    } cases[] = {
        {"Abc\r\nxx ABC", 8, 3, 8, 3, {1, 6}},    {"Abc\r\nxx ABC", 0, 3, 0, 3, {0, 3}},
        {"Abc\r\nxx ABC", 3, 0, 3, 0, {0, 3}},    {"Abc\r\nxx ABC", 5, 0, 5, 0, {1, 0}},
        {"Abc\r\nxx ABC", 100, 0, 11, 0, {1, 6}}, {"Abc\r\nxx ABC", -5, 2, 0, 2, {0, 2}},
        {"Abc\r\nxx ABC", 8, 100, 8, 3, {1, 6}},  {"Abc\r\nxx ABC", 2, 5, 2, 5, {1, 2}},
        {"ab\r\ncd", 5, 1, 5, 1, {1, 2}},         {"ab\r\n", 4, 0, 4, 0, {1, 0}},
        {"a\rb\nc\r\nd", 7, 1, 7, 1, {1, 1}},     {"ab\ncd\r\nef", 1, 3, 1, 3, {0, 4}},
        {"ab\ncd\r\nef", 3, 5, 3, 5, {1, 1}},
    };
    TextPane& pane = *this->pane;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text) + " at " + std::to_string(c.start));
        pane.SetText(c.text);
        pane.SetSelStart(c.start);
        pane.SetSelLength(c.length);
        EXPECT_EQ(pane.SelStart(), c.selStart);
        EXPECT_EQ(pane.SelLength(), c.selLength);
        EXPECT_EQ(pane.Caret(), c.caret);
    }
}

// A selection set by its two ends keeps which is the anchor, in either order, and leaves the
// view where it was; the start-and-length calls make a forward one again.
TYPED_TEST_P(TextPaneContract, SelectionByItsEndsKeepsTheAnchorAndTheView) {
    const struct {
        std::int64_t anchor, caret;
        std::int64_t selStart, selLength, selAnchor, selCaret;
    } cases[] = {
        {2, 9, 2, 7, 2, 9},      {9, 2, 2, 7, 9, 2},     {6, 6, 6, 0, 6, 6},
        {-3, 100, 0, 11, 0, 11}, {100, 1, 1, 10, 11, 1},
    };
    TextPane& pane = *this->pane;
    pane.SetText("Abc\r\nxx ABC");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.anchor) + " to " + std::to_string(c.caret));
        pane.SetSelection(c.anchor, c.caret);
        EXPECT_EQ(pane.SelStart(), c.selStart);
        EXPECT_EQ(pane.SelLength(), c.selLength);
        EXPECT_EQ(pane.SelAnchor(), c.selAnchor);
        EXPECT_EQ(pane.SelCaret(), c.selCaret);
    }
    pane.SetSelStart(7);
    pane.SetSelLength(2);
    EXPECT_EQ(pane.SelAnchor(), 7);
    EXPECT_EQ(pane.SelCaret(), 9);

    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "row " + std::to_string(i) + "\r\n";
    pane.SetText(lines);
    pane.SetSelection(0, pane.Size());
    EXPECT_EQ(pane.FirstVisibleIndex(), 0);
}

// One character a code point, whatever its UTF-8 or UTF-16 length; the 8-bit reading shows
// '?' for each character 1251 lacks.
TYPED_TEST_P(TextPaneContract, UnicodeCharactersAreOneIndexEach) {
    TextPane& pane = *this->pane;
    const std::u32string text = U"Жα😀\r\n中e\u0301\t";
    pane.SetChars(text);
    EXPECT_EQ(pane.Chars(), text);
    EXPECT_EQ(pane.Size(), 9);
    EXPECT_EQ(pane.Text(), "\xC6??\r\n?e?\t");
    ASSERT_EQ(pane.LineCount(), 2);
    EXPECT_EQ(pane.LineChars(0), U"Жα😀");
    EXPECT_EQ(pane.LineChars(1), U"中e\u0301\t");
    EXPECT_EQ(pane.LineStart(1), 5);
    pane.SetSelStart(2);
    pane.SetSelLength(6);
    EXPECT_EQ(pane.Caret(), (CaretPos{1, 3}));
    pane.AppendLineChars(U"ω");
    EXPECT_EQ(pane.LineChars(2), U"ω");
    EXPECT_EQ(pane.Size(), 14);
}

TYPED_TEST_P(TextPaneContract, WordWrapAndScrollBarsAreKept) {
    TextPane& pane = *this->pane;
    pane.SetText("some text\r\nthat stays");
    for (const PaneScrollBars bars :
         {PaneScrollBars::Both, PaneScrollBars::Vertical, PaneScrollBars::None}) {
        pane.SetScrollBars(bars);
        EXPECT_EQ(pane.ScrollBars(), bars);
    }
    pane.SetWordWrap(false);
    EXPECT_FALSE(pane.WordWrap());
    pane.SetWordWrap(true);
    EXPECT_TRUE(pane.WordWrap());
    EXPECT_EQ(pane.Text(), "some text\r\nthat stays");
}

TYPED_TEST_P(TextPaneContract, ScrollLinesMovesTheViewNotTheCaret) {
    TextPane& pane = *this->pane;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    pane.SetText(text);
    pane.SetSelStart(9);
    pane.ScrollLines(-1);
    EXPECT_EQ(this->TopLine(), 0);
    pane.ScrollLines(3);
    EXPECT_EQ(this->TopLine(), 3);
    pane.ScrollLines(-1);
    EXPECT_EQ(this->TopLine(), 2);
    EXPECT_EQ(pane.SelStart(), 9);
    pane.ScrollLines(-10);
    EXPECT_EQ(this->TopLine(), 0);
}

// The view's first row and whether its end is in sight: read, and set back without the caret.
TYPED_TEST_P(TextPaneContract, TheViewsTopAndEndAreReadAndSet) {
    TextPane& pane = *this->pane;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    pane.SetText(text);
    pane.SetSelStart(9);
    EXPECT_EQ(pane.FirstVisibleIndex(), 0);
    pane.ScrollLines(3);
    EXPECT_EQ(pane.FirstVisibleIndex(), pane.LineStart(3));
    pane.SetFirstVisibleIndex(pane.LineStart(50));
    EXPECT_EQ(this->TopLine(), 50);
    EXPECT_EQ(pane.FirstVisibleIndex(), pane.LineStart(50));
    pane.SetFirstVisibleIndex(pane.LineStart(60) + 3);  // within a line: that line's start
    EXPECT_EQ(pane.FirstVisibleIndex(), pane.LineStart(60));
    EXPECT_EQ(pane.SelStart(), 9);
    EXPECT_EQ(pane.SelLength(), 0);
    EXPECT_FALSE(pane.EndInView());
    pane.SetFirstVisibleIndex(static_cast<std::int64_t>(text.size()));  // as far as it goes
    EXPECT_TRUE(pane.EndInView());
    pane.ScrollLines(-1);
    EXPECT_FALSE(pane.EndInView());
    pane.SetFirstVisibleIndex(-5);
    EXPECT_EQ(this->TopLine(), 0);
    pane.SetFirstVisibleIndex(pane.LineStart(70));
    pane.SetText(text);  // a new text starts at the top
    EXPECT_EQ(pane.FirstVisibleIndex(), 0);
}

REGISTER_TYPED_TEST_SUITE_P(TextPaneContract, StartsEmptyWrappedWithoutScrollBars,
                            LinesAreSplitAtCrLfOnlyAndReadBackExactly,
                            AppendedLinesAlwaysStartALineOfTheirOwn,
                            ClearEmptiesAndSetTextResetsTheSelection,
                            SelectionIndexesCountCrLfAsTwo,
                            SelectionByItsEndsKeepsTheAnchorAndTheView,
                            UnicodeCharactersAreOneIndexEach, WordWrapAndScrollBarsAreKept,
                            ScrollLinesMovesTheViewNotTheCaret, TheViewsTopAndEndAreReadAndSet);

}  // namespace sorvel
