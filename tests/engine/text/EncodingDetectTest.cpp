// Encoding detection: one short Russian text in each encoding, and what is not text.
#include "text/EncodingDetect.h"

#include <gtest/gtest.h>

#include <string>

#include "text/CodePages.h"

namespace sorvel {
namespace {

// About 300 bytes of ordinary Russian prose, in Windows-1251.
std::string Sample1251() {
    // The other encodings' samples are derived from these 1251 bytes, so the text may use only
    // characters 1251 has; any other would arrive as '?'.
    return Utf8To1251(
        "Съешь же ещё этих мягких французских булок, да выпей чаю. Вчера вечером мы долго "
        "говорили о погоде, о работе и о том, как быстро проходит время. Утром пошёл дождь, "
        "и никто не захотел выходить из дома без зонта.");
}

// Inverts a page-to-1251 converter by trying all 256 bytes for each character. A character the
// page lacks matches nothing and is silently dropped, so the input must fit the page.
std::string Recoded(const std::string& ansi, std::string (*toAnsi)(std::string_view)) {
    // The page's bytes for each 1251 byte, found through the page's own table.
    std::string out;
    for (const char c : ansi) {
        // Ascending order matters where several bytes convert to one character: '-' is found at
        // its ASCII place before the 866 box lines that also read as '-'.
        for (int byte = 0; byte < 256; ++byte) {
            const std::string one(1, static_cast<char>(byte));
            if (toAnsi(one)[0] == c) {
                out += one;
                break;
            }
        }
    }
    return out;
}

// Writes no mark; a case that wants one prepends it. One 16-bit unit a character is enough, as
// 1251 has nothing above U+FFFF: U+041F becomes 1F 04, or 04 1F when bigEndian.
std::string Utf16(const std::string& ansi, bool bigEndian) {
    std::string out;
    for (const char c : ansi) {
        const char32_t u = Cp1251ToUnicode(static_cast<std::uint8_t>(c));
        const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

std::string Utf8(const std::string& ansi) {
    std::string out;
    for (const char c : ansi) out += Utf8Of1251(static_cast<std::uint8_t>(c));
    return out;
}

// The unmarked UTF-16 samples can be told only by their content, while the marked one is just two
// letters long. The binary sample needs its explicit length because it ends in NULs.
TEST(EncodingDetect, ARussianTextInEachEncoding) {
    const std::string ansi = Sample1251();
    const struct {
        const char* Name;
        std::string Bytes;
        FoundEncoding Expected;
    } cases[] = {
        {"WIN", ansi, FoundEncoding::Win},
        {"DOS", Recoded(ansi, OemToAnsiText), FoundEncoding::Dos},
        {"KOI8-R", Recoded(ansi, Koi8rToAnsiText), FoundEncoding::Koi8r},
        {"UTF-8", Utf8(ansi), FoundEncoding::Utf8},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + Utf8(ansi), FoundEncoding::Utf8},
        {"UTF-16 LE", Utf16(ansi, false), FoundEncoding::Ucode},
        {"UTF-16 BE", Utf16(ansi, true), FoundEncoding::Ucode},
        {"UTF-16 with a mark", "\xFF\xFE" + Utf16("ok", false), FoundEncoding::Ucode},
        {"ASCII", "plain text\r\nand more\n", FoundEncoding::Ascii},
        {"empty", "", FoundEncoding::Ascii},
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         FoundEncoding::Binary},
        {"short 866 word", Recoded(Utf8To1251("Ошибка чтения"), OemToAnsiText), FoundEncoding::Dos},
        {"short KOI8-R word", Recoded(Utf8To1251("Ошибка чтения"), Koi8rToAnsiText),
         FoundEncoding::Koi8r},
        {"Latin-1 text",
         "Gr\xFC\xDF"
         "e aus M\xFCnchen",
         FoundEncoding::Win},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoundEncodingName(DetectEncoding(c.Bytes, true)), FoundEncodingName(c.Expected))
            << c.Name;
}

// The first 13 bytes are six two-byte letters and a space, so the cut falls between characters and
// the added D0 is the only incomplete sequence. The false here, against true for the complete
// texts above, goes with a sample that stops mid-character.
TEST(EncodingDetect, UTF8CutByTheEndOfTheSampleIsStillUTF8) {
    const std::string cut = Utf8(Sample1251()).substr(0, 13) + "\xD0";  // a character's lead
    EXPECT_EQ(DetectEncoding(cut, false), FoundEncoding::Utf8);
}

}  // namespace
}  // namespace sorvel
