/*
 * Checks what is known of single characters: their case folding, how many columns they take and
 * whether they run right to left. Hand-picked code points pin down the expected values, and a pass
 * over the whole code range then holds the quick column lookup against the one that reads Unicode
 * data.
 */
#include "text/UnicodeChars.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace sorvel {
namespace {

// Rows of Unicode's CaseFolding.txt: status C and S are the simple folding; a character with
// only F (full) or T (Turkic) rows stays itself.
TEST(FoldCase, AgainstRowsOfTheCaseFoldingTable) {
    const struct {
        char32_t From, To;
        // Shown when a row fails and not parsed; the numbers compared are From and To. Equal ones
        // mean the character must not change.
        const char* Row;
    } rows[] = {
        {0x0041, 0x0061, "0041; C; 0061"},
        {0x00B5, 0x03BC, "00B5; C; 03BC"},
        {0x00DF, 0x00DF, "00DF; F; 0073 0073"},
        {0x0130, 0x0130, "0130; F/T only"},
        {0x0131, 0x0131, "no row"},
        {0x017F, 0x0073, "017F; C; 0073"},
        {0x03A3, 0x03C3, "03A3; C; 03C3"},
        {0x03C2, 0x03C3, "03C2; C; 03C3"},
        {0x0401, 0x0451, "0401; C; 0451"},
        {0x042F, 0x044F, "042F; C; 044F"},
        {0x1E9E, 0x00DF, "1E9E; S; 00DF"},
        {0x2126, 0x03C9, "2126; C; 03C9"},
        {0x212A, 0x006B, "212A; C; 006B"},
        {0x212B, 0x00E5, "212B; C; 00E5"},
        {0xFB00, 0xFB00, "FB00; F; 0066 0066"},
        {0x10400, 0x10428, "10400; C; 10428"},
        {0x13F8, 0x13F0, "13F8; C; 13F0"},
        {0xAB70, 0x13A0, "AB70; C; 13A0"},
        {0x1F600, 0x1F600, "no row"},
        {0x044F, 0x044F, "no row"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(static_cast<std::uint32_t>(FoldCase(row.From)), row.To) << row.Row;
    // Folding goes character by character, so the capital sigma ending the word becomes a plain σ
    // and not the final form ς.
    EXPECT_EQ(FoldCase(U"ΣΊΣΥΦΟΣ Kelvin ſ"), U"σίσυφοσ kelvin s");
}

TEST(CharColumns, MarksNoneWideTwoStandInsAndTheRestOne) {
    // Controls, the direction override and an unassigned code point still take a column, while the
    // joiner 200D and the variation selector FE0F take none.
    const struct {
        char32_t Char;
        int Columns;
    } cases[] = {
        {U'a', 1},   {U'Ж', 1},   {U'α', 1},   {U'┌', 1},   {U'ש', 1},   {0x0301, 0},
        {0x20DD, 0}, {0x200D, 0}, {0xFE0F, 0}, {U'中', 2},  {U'：', 2},  {U'😀', 2},
        {0x2328, 1}, {0x202E, 1}, {0x0085, 1}, {0x0378, 1}, {0xFFFD, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharColumns(c.Char), c.Columns) << std::hex << static_cast<std::uint32_t>(c.Char);
    EXPECT_TRUE(IsRightToLeft(U'ש'));
    EXPECT_TRUE(IsRightToLeft(0x0627));  // Arabic alef
    EXPECT_FALSE(IsRightToLeft(U'a'));
    // The right-to-left override is a control and not a letter of such a script, so it does not
    // count.
    EXPECT_FALSE(IsRightToLeft(0x202E));
}

// The shortcuts for the blocks met most give every character the columns ICU's data does.
TEST(CharColumns, ShortcutsAgreeWithTheUnicodeDataForEveryCharacter) {
    int differing = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (CharColumns(c) == CharColumnsFromUnicodeData(c)) continue;
        // Only the first five differing characters are listed, so that a whole wrong block does
        // not flood the log; the count goes on for the check after the loop.
        if (++differing <= 5) ADD_FAILURE() << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace sorvel
