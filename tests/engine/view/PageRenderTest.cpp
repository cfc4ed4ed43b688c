#include "view/PageRender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "view/ViewState.h"

namespace sorvel {
namespace {

const std::uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::string HexRow(std::int64_t address, const std::string& bytes) {
    return HexRowText(address, Bytes(bytes), static_cast<std::int64_t>(bytes.size()));
}

TEST(CalcLinesPerPage, FollowsThePanesHeightIn32BitArithmetic) {
    struct Case {
        int Height, Font;
        std::int64_t Expected;
    };
    const Case cases[] = {
        {413, 10, 23},
        {415, 10, 23},
        {800, 10, 47},
        {40, 10, 1},
        {30, 10, 0},
        {0, 10, -1},
        // 2147483647 * 60 wraps to -60 in 32 bits, as the original arithmetic did.
        {2147483647, 1, -1},
        {100, 0, -1},  // no font size: no rows, no division by zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcLinesPerPage(c.Height, c.Font), c.Expected) << c.Height << "/" << c.Font;
}

TEST(BytesToViewText, SubstitutesNulAndTabOnly) {
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    std::string expected = all;
    expected[0] = expected[9] = FillerChar;
    EXPECT_EQ(BytesToViewText(Bytes(all), 256), expected);

    const std::string sample("\x00\x09\x41\x0D\x0A\x42", 6);
    EXPECT_EQ(BytesToViewText(Bytes(sample), 6), std::string("\x10\x10\x41\r\nB"));
    EXPECT_EQ(BytesToViewText(Bytes(sample), 3), std::string("\x10\x10\x41"));
    EXPECT_EQ(BytesToViewText(Bytes(sample), 0), "");
    EXPECT_EQ(BytesToViewText(Bytes(sample), -5), "");
}

TEST(HexRowText, MatchesTheRowLayoutByteForByte) {
    struct Case {
        std::int64_t Address;
        std::string Row, Expected;
    };
    const Case cases[] = {
        {0x10, "ABCDEFGHIJKLMNOP",
         "00000010: 41 42 43 44 45 46 47 48|49 4A 4B 4C 4D 4E 4F 50 | ABCDEFGHIJKLMNOP"},
        {0x1F0, "Hello", "000001F0: 48 65 6C 6C 6F                                  | Hello"},
        {0x20, "0123456789",
         "00000020: 30 31 32 33 34 35 36 37|38 39                   | 0123456789"},
        // CR becomes the filler in the character column; LF stays.
        {0, std::string("\x00\x09\x0D\x0A", 4),
         "00000000: 00 09 0D 0A                                     | \x10\x10\x10\x0A"},
        {0xFFFFFFF0, "\xFF", "FFFFFFF0: FF                                              | \xFF"},
        // From 4 GiB on the address takes the digits it needs.
        {0x100000000, "x", "100000000: 78                                              | x"},
        {0xA00000010, "ABCDEFGHIJKLMNOP",
         "A00000010: 41 42 43 44 45 46 47 48|49 4A 4B 4C 4D 4E 4F 50 | ABCDEFGHIJKLMNOP"},
    };
    for (const Case& c : cases) EXPECT_EQ(HexRow(c.Address, c.Row), c.Expected) << c.Address;
    EXPECT_EQ(HexRow(0x10, "ABCDEFGHIJKLMNOP").size(), 76u);
}

TEST(CalcPageBarRange, MatchesTheGeometryTable) {
    struct Case {
        std::int64_t Size, Lines;
        PageBarRange Expected;
    };
    const Case cases[] = {
        {64000, 23, {3979, 0, 22, true}},
        {416, 23, {5, 4, 22, true}},
        {368, 23, {2, 0, 22, true}},  // the quotient 11 exceeds Max
        {352, 23, {1, 1, 1, false}},  // 22 full rows fit one page
        {0, 23, {1, 1, 1, false}},
        {501, 23, {10, 2, 22, true}},
        // Panes of one row or none still step at least one row in the trough.
        {64000, 1, {4001, 0, 1, true}},
        {64000, 0, {4002, 0, 1, true}},
        {64000, -1, {4003, 0, 1, true}},
        // Past 32 GiB the rows outgrow 32 bits; Max counts them all.
        {40LL << 30, 23, {(40LL << 26) - 21, 0, 22, true}},
        {(40LL << 30) + 5, 23, {(40LL << 26) - 21, 0, 22, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcPageBarRange(c.Size, c.Lines), c.Expected) << c.Size << ", " << c.Lines;
}

TEST(CalcPageWindow, ChoosesTheBytesOfThePage) {
    constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t Position, Max, Lines;
        bool Text;
        std::int64_t Size;
        PageWindow Expected;
    };
    const Case cases[] = {
        {0, 3979, 23, false, 64000, {0, 368}},  // position 0 shows the page of position 1
        {1, 3979, 23, false, 64000, {0, 368}},
        {3979, 3979, 23, false, 64000, {0xF8A0, 352}},
        {1, 3979, 23, true, 64000, {0, 1104}},
        {3979, 3979, 23, true, 64000, {0xF8A0, 352}},
        {10, 10, 23, false, 501, {0x90, 357}},
        {1, 1, 23, false, 300, {0, 300}},
        {5, 1, 23, false, 300, {0, 300}},  // Max 1: always the first page
        {1, 3979, 0, false, 64000, {0, 0}},
        {1, 3979, -1, true, 64000, {0, 0}},
        {4003, 4003, -1, false, 64000, {64032, 0}},           // past the end: nothing to read
        {1, 2000, 2000, true, 1 << 20, {0, WholeFileLimit}},  // never more than the buffer
        // Beyond 2 GiB the offset is exact.
        {(1LL << 27) + 2, 1LL << 28, 23, false, 3LL << 30, {(1LL << 31) + 16, 368}},
        {(40LL << 26) - 21,
         (40LL << 26) - 21,
         23,
         false,
         (40LL << 30) + 5,
         {(40LL << 30) - 352, 357}},
        // A file of 2^63 - 1 bytes: its last row, and past it (a pane of no rows) no offset
        // beyond the largest.
        {Largest / 16 + 1, Largest / 16 + 1, 1, false, Largest, {Largest / 16 * 16, 15}},
        {Largest / 16 + 3, Largest / 16 + 3, -1, false, Largest, {Largest, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcPageWindow(c.Position, c.Max, c.Lines, c.Text, c.Size), c.Expected)
            << c.Position << " of " << c.Max << ", lines " << c.Lines << (c.Text ? " text" : "");
}

}  // namespace
}  // namespace sorvel
