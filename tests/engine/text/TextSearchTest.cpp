/*
 * Runs the forward and backward searches of a text pane over small marked strings and checks which
 * characters end up selected. Parse turns such a string into plain text plus offsets, and Check
 * puts the state before a search on a pane, runs the search passed to it and compares the outcome
 * with the state after. The tests that step through a text call the search again and again on one
 * pane, so the selection left by one call is where the next one sets out from.
 */
#include "text/TextSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/CodePages.h"
#include "text/MemoryTextPane.h"

namespace sorvel {
namespace {

// A pane written as one string: '|' is the caret with nothing selected, [..] the current
// selection (caret at its end), {..} the occurrence the search must select. No {..}: the
// search finds nothing and the selection stays. The text is UTF-16 so Cyrillic reads as
// such; it goes to the pane in Windows-1251.
struct Marked {
    std::string Text;
    std::int64_t SelStart = 0, SelLength = 0;
    // -1 means no occurrence is expected. Zero could not say so, as it is a real offset: the match
    // in "{Abc}" starts there.
    std::int64_t MatchStart = -1, MatchLength = 0;
};

// Offsets are counted in UTF-16 units but used as positions in the 1251 text. That holds while
// each character of a case is one unit and one byte, as Cyrillic and Latin letters are.
Marked Parse(const std::u16string& marked) {
    Marked m;
    std::u16string text;
    for (char16_t c : marked) {
        // The length of the text gathered so far, so markers take no room. In "Abc\r\nxx {ABC}"
        // the brace comes after 8 characters and MatchStart is 8; the closing one comes at 11,
        // which makes MatchLength 3.
        const auto at = static_cast<std::int64_t>(text.size());
        if (c == u'|' || c == u'[') m.SelStart = at;
        // The length is taken from SelStart, so '[' has to come before ']'. A '|' sets the start
        // alone and leaves the length 0.
        if (c == u']') m.SelLength = at - m.SelStart;
        if (c == u'{') m.MatchStart = at;
        if (c == u'}') m.MatchLength = at - m.MatchStart;
        // Markers are dropped wherever they stand, so a case cannot have one of these five
        // characters in its text.
        if (std::u16string_view(u"|[]{}").find(c) == std::u16string_view::npos) text += c;
    }
    m.Text = Utf16To1251(text);
    return m;
}

struct Case {
    const char* Situation;
    std::u16string Pattern;
    std::u16string Before;  // the caret or selection before the search
    std::u16string After;   // the same text with the occurrence to be selected
};

// Each case on a fresh pane: the occurrence selected, or the selection kept; the pane
// focused once and its text untouched.
template <std::size_t N>
void Check(const Case (&cases)[N], bool (*find)(TextPane&, std::string_view)) {
    for (const auto& c : cases) {
        const Marked before = Parse(c.Before);
        const Marked after = Parse(c.After);
        // Guards the table itself: offsets from two different texts could not be compared. A
        // failure here returns from Check, so the cases after it are not run.
        ASSERT_EQ(before.Text, after.Text) << c.Situation;
        MemoryTextPane memo;
        memo.SetText(before.Text);
        memo.SetSelStart(before.SelStart);
        memo.SetSelLength(before.SelLength);
        const bool found = find(memo, Utf16To1251(c.Pattern));
        EXPECT_EQ(found, after.MatchStart >= 0) << c.Situation;
        // With nothing found, the selection set before the call is expected back, not a collapsed
        // or moved one.
        EXPECT_EQ(memo.SelStart(), found ? after.MatchStart : before.SelStart) << c.Situation;
        EXPECT_EQ(memo.SelLength(), found ? after.MatchLength : before.SelLength) << c.Situation;
        // Expected of searches that find nothing too, an empty pattern included.
        EXPECT_EQ(memo.FocusCount(), 1) << c.Situation;
        EXPECT_EQ(memo.Text(), before.Text) << c.Situation;
    }
}

TEST(FindInMemo, FromTheCaretLineByLine) {
    // The search sets out from the selection's end: with "[aa]aa" that is 2, so the overlapping
    // match at 1 is passed over and 2 is selected. The caret's column counts on its own line only:
    // from "ab|c\r\nabc" the next line is searched from its first column, which gives offset 5.
    const Case cases[] = {
        {"worked example, first press", u"abc", u"|Abc\r\nxx ABC", u"{Abc}\r\nxx ABC"},
        {"worked example, second press", u"abc", u"[Abc]\r\nxx ABC", u"Abc\r\nxx {ABC}"},
        {"two CR LF counted per break", u"d", u"|ab\r\ncd", u"ab\r\nc{d}"},
        {"Cyrillic capitals", u"привет", u"|ПРИВЕТ", u"{ПРИВЕТ}"},
        {"Cyrillic mixed case", u"привет", u"x |Привет", u"x {Привет}"},
        {"capital pattern, small text", u"ПРИВЕТ", u"|привет", u"{привет}"},
        {"yo folds", u"ё", u"|Ёлка", u"{Ё}лка"},
        {"Latin", u"hello", u"|say HELLO", u"say {HELLO}"},
        {"Dje is not folded", u"ђ", u"|Ђ", u"Ђ"},
        {"short U is not folded", u"ў", u"|Ў", u"Ў"},
        {"Dje finds itself", u"Ђ", u"|Ђ", u"{Ђ}"},
        {"empty pattern", u"", u"|abc", u"abc"},
        {"empty pane", u"a", u"|", u""},
        {"before the caret is skipped", u"ab", u"a|bcab", u"abc{ab}"},
        {"exactly at the caret is found", u"ab", u"abc|abc", u"abc{ab}c"},
        {"only before the caret", u"bc", u"ab|c", u"abc"},
        {"caret column on its line only", u"ab", u"ab|c\r\nabc", u"abc\r\n{ab}c"},
        {"across a line break", u"bc", u"|ab\r\ncd", u"ab\r\ncd"},
        {"pattern holding the break", u"b\r\nc", u"|ab\r\ncd", u"ab\r\ncd"},
        {"lone CR is part of its line", u"a\rb", u"|xa\rb", u"x{a\rb}"},
        {"lone LF is part of its line", u"\nb", u"|a\nb", u"a{\nb}"},
        {"overlapping, first", u"aa", u"|aaaa", u"{aa}aa"},
        {"overlapping, second", u"aa", u"[aa]aa", u"aa{aa}"},
        {"after the last, selection stays", u"aa", u"aa[aa]", u"aaaa"},
        {"caret on the empty last line", u"abc", u"abc\r\n|", u"abc\r\n"},
        {"caret at a line's end", u"abc", u"abc|\r\nabc", u"abc\r\n{abc}"},
        {"longer than every line", u"abcd", u"|abc\r\nabc", u"abc\r\nabc"},
        {"third line", u"x", u"l1\r\nl2\r\n|l3x", u"l1\r\nl2\r\nl3{x}"},
        {"empty lines between", u"z", u"|a\r\n\r\n\r\nz", u"a\r\n\r\n\r\n{z}"},
    };
    Check(cases, FindInMemo);
}

TEST(FindInMemo, RepeatedPressesStepThroughEveryOccurrenceThenStop) {
    MemoryTextPane memo;
    memo.SetText("Abc\r\nxx ABC abc");
    // Ends only because the search returns false after the last occurrence; one that wrapped round
    // to the start would loop for good.
    std::vector<std::int64_t> starts;
    while (FindInMemo(memo, "abc")) starts.push_back(memo.SelStart());
    // "Abc" and its CR LF take 5 characters and "xx " 3 more, so the second match is at 8 and the
    // third, after "ABC ", at 12.
    EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 8, 12}));
    // The last call found nothing, so the third occurrence is still selected.
    EXPECT_EQ(memo.SelStart(), 12);
    EXPECT_EQ(memo.SelLength(), 3);
}

TEST(FindInMemoBack, BeforeTheSelectionsStartLineByLine) {
    // A match has to end at or before the selection's start, and the nearest such one wins. In
    // "xab ab [ab]" the selection starts at 7, so the match at 4, ending at 6, is taken before the
    // one at 1. In "aa[aa]" a match at 1 would run into the selection, while the one at 0 ends
    // exactly at its start.
    const Case cases[] = {
        {"previous line", u"abc", u"Abc\r\nxx [ABC]", u"{Abc}\r\nxx ABC"},
        {"same line, before the selection", u"ab", u"xab ab [ab]", u"xab {ab} ab"},
        {"caret with nothing selected", u"ab", u"ab ab|", u"ab {ab}"},
        {"ending exactly at the start is found", u"ab", u"xab|c", u"x{ab}c"},
        {"running into the selection is not", u"abc", u"xab[c]", u"xabc"},
        {"at offset 0", u"ab", u"ab\r\n\r\n|ab", u"{ab}\r\n\r\nab"},
        {"at the start, nothing before", u"ab", u"[ab] ab", u"ab ab"},
        {"last on its line wins", u"a", u"a1a2\r\n|b", u"a1{a}2\r\nb"},
        {"Cyrillic folding as forward", u"привет", u"ПРИВЕТ |", u"{ПРИВЕТ} "},
        {"Dje is not folded", u"ђ", u"Ђ|", u"Ђ"},
        {"empty pattern", u"", u"abc|", u"abc"},
        {"across a line break", u"bc", u"ab\r\ncd|", u"ab\r\ncd"},
        {"lone CR is part of its line", u"a\rb", u"xa\rb|", u"x{a\rb}"},
        {"overlapping, back from the second", u"aa", u"aa[aa]", u"{aa}aa"},
        {"caret on the empty last line", u"bc", u"abc\r\n|", u"a{bc}\r\n"},
    };
    Check(cases, FindInMemoBack);
}

// Forward to the end, then back to the start: the same occurrences in the other order.
TEST(FindInMemoBack, RetracesTheForwardSteps) {
    MemoryTextPane memo;
    memo.SetText("aa\r\nxx AA aa\r\n\r\na");
    std::vector<std::int64_t> forward, backward;
    while (FindInMemo(memo, "aa")) forward.push_back(memo.SelStart());
    // The failed forward search left the last occurrence selected, and the search back looks only
    // before it, so 10 has to be recorded here by hand.
    backward.push_back(memo.SelStart());
    while (FindInMemoBack(memo, "aa")) backward.push_back(memo.SelStart());
    // The single "a" on the last line is shorter than the pattern and adds no step.
    EXPECT_EQ(forward, (std::vector<std::int64_t>{0, 7, 10}));
    EXPECT_EQ(backward, (std::vector<std::int64_t>{10, 7, 0}));
}

}  // namespace
}  // namespace sorvel
