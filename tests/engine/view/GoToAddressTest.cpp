/*
 * Feeds typed addresses and file sizes to ParseGoToAddress and checks the GoToTarget that comes
 * back. A target carries either an offset with an empty Refusal and a Reason of None, or a Reason
 * with its Russian text. The tables fix three notations: bare or 0x-prefixed hexadecimal, decimal
 * after #, and a share of the file before %. EnglishRefusal turns the same Reason and file size
 * into ASCII text for the command line. The tests share no mutable state, so a new row can go into
 * a table without touching the others.
 */
#include "view/GoToAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvel {
namespace {

constexpr std::int64_t Size = 128000;  // 0x1F400: the last byte is 1F3FF

// Spaces are accepted around the number, after # and before %, but not between digits, so "1 0" is
// refused. A share accepts a comma or a point: 12,5% of 128000 is 16000. 100% would land on the
// size itself, so it is held to the last byte, 127999, and to 0 in an empty file.
TEST(GoToAddressTest, ReadsHexDecimalAndShares) {
    struct Case {
        const char* Text;
        std::int64_t Size;
        std::int64_t Offset;  // -1: refused
    };
    const Case cases[] = {
        {"1F3FF", Size, 0x1F3FF},
        {"1f3ff", Size, 0x1F3FF},
        {"0x1F3FF", Size, 0x1F3FF},
        {"0X10", Size, 0x10},
        {"  10\t", Size, 0x10},
        {"0", Size, 0},
        {"0", 0, 0},  // an empty file in the paged view: its start
        {"#127999", Size, 127999},
        {"# 16", Size, 16},
        {"50%", Size, 64000},
        {"50 %", Size, 64000},
        {"12,5%", Size, 16000},
        {"12.5%", Size, 16000},
        {"0.0000000001%", 1LL << 62, 4611686},
        {"0%", Size, 0},
        {"100%", Size, Size - 1},
        {"100%", 0, 0},
        {"100000000", 1LL << 33, 1LL << 32},  // past 4 GiB
        {"7FFFFFFFFFFFFFFE", 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFE},
        {"50%", 0x7FFFFFFFFFFFFFFF, 0x3FFFFFFFFFFFFFFF},
        // refused
        {"", Size, -1},
        {"   ", Size, -1},
        {"1F400", Size, -1},  // the size itself is past the last byte
        {"#128000", Size, -1},
        {"1", 0, -1},
        {"8000000000000000", 0x7FFFFFFFFFFFFFFF, -1},  // 2^63
        {"#9223372036854775808", 0x7FFFFFFFFFFFFFFF, -1},
        {"FFFFFFFFFFFFFFFFFFFF", Size, -1},
        {"-10", Size, -1},
        {"#-16", Size, -1},
        {"-5%", Size, -1},
        {"0x", Size, -1},
        {"#", Size, -1},
        {"%", Size, -1},
        {"xyz", Size, -1},
        {"12G", Size, -1},
        {"#1A", Size, -1},
        {"1 0", Size, -1},
        {"0x-5", Size, -1},
        {"101%", Size, -1},
        {"100.1%", Size, -1},
        {"5.%", Size, -1},
        {"1.2.3%", Size, -1},
    };
    for (const auto& c : cases) {
        const GoToTarget target = ParseGoToAddress(c.Text, c.Size);
        // No accepted offset is negative, so -1 can mark a refusal without hiding a real result.
        if (c.Offset < 0) {
            EXPECT_FALSE(target.Ok()) << '"' << c.Text << "\" gave " << target.Offset;
            // The reason must stay on one line.
            EXPECT_EQ(target.Refusal.find('\n'), std::string::npos) << c.Text;
        } else {
            EXPECT_EQ(target.Refusal, "") << c.Text;
            EXPECT_EQ(target.Offset, c.Offset) << c.Text;
        }
    }
}

// A share is exact in every digit typed, up to files of 2^63 - 1 bytes, and above 100 by
// any amount is refused.
TEST(GoToAddressTest, SharesAreExactInEveryDigit) {
    constexpr std::int64_t Largest = 0x7FFFFFFFFFFFFFFF;
    struct Case {
        const char* Text;
        std::int64_t Size;
        std::int64_t Offset;  // -1: refused as above 100
    };
    // Shares round down: a third of 3 TiB typed with finitely many threes falls just short of 2^40
    // and gives 2^40 - 1. A double would round 100.0000000000000000000000000001 to exactly 100 and
    // accept it, so floating point cannot replace the exact arithmetic. The whole number may also
    // outgrow 64 bits and must still be refused.
    const Case cases[] = {
        {"0.0000000001%", 1LL << 44, 17},  // 16 TiB: row 1, not row 0
        {"33.333333333333333333333333333333%", 3LL << 40, (1LL << 40) - 1},
        {"12.3456789012345678901234567890123456789%", Largest, 1138687895536349070},
        {"99.99999999999999999999999%", Largest, Largest - 1},
        {"100%", Largest, Largest - 1},
        {"100,000000000000000000000%", Largest, Largest - 1},
        {"100.0000000001%", Size, -1},
        {"100.0000000000000000000000000001%", Largest, -1},
        {"100000000000000000000000%", Size, -1},
    };
    for (const auto& c : cases) {
        const GoToTarget target = ParseGoToAddress(c.Text, c.Size);
        if (c.Offset < 0) {
            // Comparing the text, not just the failure, shows that a very long number is refused
            // for its value and not as malformed.
            EXPECT_EQ(target.Refusal, "Больше 100%") << c.Text;
        } else {
            EXPECT_EQ(target.Refusal, "") << c.Text;
            EXPECT_EQ(target.Offset, c.Offset) << c.Text;
        }
    }
}

TEST(GoToAddressTest, RefusalsSayWhy) {
    struct Case {
        const char* Text;
        std::string Reason;
    };
    // 1F400 is one past the end and 8000000000000000 does not fit a signed 64-bit offset, yet both
    // get the same reason. The last byte is named in at least eight hexadecimal digits, hence
    // 0001F3FF.
    const Case cases[] = {
        {"", "Введите адрес: 1F400, 0x1F400, #128000 или 50%"},
        {"-1", "Адрес не может быть отрицательным"},
        {"1F400", "Адрес за концом файла: последний байт 0001F3FF"},
        {"8000000000000000", "Адрес за концом файла: последний байт 0001F3FF"},
        {"zz", "Не шестнадцатеричное число (или #десятичное, или %)"},
        {"#zz", "После # нужно десятичное число"},
        {"abc%", "Перед % нужно число от 0 до 100"},
        {"250%", "Больше 100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseGoToAddress(c.Text, Size).Refusal, c.Reason) << c.Text;
    // An empty file has no last byte to name.
    for (const char* text : {"1", "#5", "FFFFFFFFFFFFFFFFFFFF"})
        EXPECT_EQ(ParseGoToAddress(text, 0).Refusal, "Файл пуст: в нём нет байтов") << text;
}

}  // namespace
}  // namespace sorvel

namespace sorvel {
namespace {

// Each refusal has its reason, which the command line says in English (ASCII alone), the
// window in Russian.
TEST(GoToAddressRefusal, EachHasItsReasonInBothLanguages) {
    // Bare digits are hexadecimal, so in a file of 100 bytes "64" is 100, one past the end, while
    // "63" is 99, the last byte.
    const struct {
        const char* Text;
        std::int64_t Size;
        GoToRefusal Reason;
    } cases[] = {
        {"", 100, GoToRefusal::NoAddress},
        {"-1", 100, GoToRefusal::Negative},
        {"x%", 100, GoToRefusal::PercentNeedsShare},
        {"101%", 100, GoToRefusal::Over100},
        {"#x", 100, GoToRefusal::HashNeedsDecimal},
        {"12G", 100, GoToRefusal::NotHex},
        {"1", 0, GoToRefusal::EmptyFile},
        {"64", 100, GoToRefusal::PastEnd},
        {"63", 100, GoToRefusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const GoToTarget target = ParseGoToAddress(c.Text, c.Size);
        EXPECT_EQ(target.Reason, c.Reason);
        // The size goes in along with the reason because the PastEnd text names the last byte.
        const std::string english = EnglishRefusal(target.Reason, c.Size);
        EXPECT_EQ(english.empty(), c.Reason == GoToRefusal::None);
        EXPECT_EQ(target.Refusal.empty(), c.Reason == GoToRefusal::None);
        // Where char is signed, bytes from 0x80 up are negative, so this fails on any UTF-8
        // sequence outside ASCII, and on a NUL too.
        for (const char ch : english) EXPECT_GT(ch, 0) << english;
    }
    EXPECT_EQ(EnglishRefusal(GoToRefusal::PastEnd, 100),
              "the address is past the file's end: its last byte is 00000063");
}

}  // namespace
}  // namespace sorvel
