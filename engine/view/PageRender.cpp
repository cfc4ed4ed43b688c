/*
 * Turns a pane's size, a file's size and a bar position into byte ranges, and bytes into hex
 * lines. The row count from CalcLinesPerPage feeds both the bar's range and the page's window, so
 * both need the same count to agree. Results depend on the arguments alone, and row offsets stop
 * at the largest 64-bit value instead of overflowing.
 */
#include "view/PageRender.h"

#include <algorithm>
#include <limits>

#include "view/ViewState.h"

namespace sorvel {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr std::int64_t HexColumnWidth = 48;
constexpr std::int64_t TextPageFactor = 3;  // a text page holds three hex pages' bytes

char ViewChar(std::uint8_t byte) {
    return (byte == 0 || byte == 9) ? FillerChar : static_cast<char>(byte);
}

void AppendAddress(std::string& out, std::int64_t address) {
    char digits[16];
    int used = 0;
    // Unsigned, so that the shifts reach zero for a negative address too. Digits come out lowest
    // first and are appended in reverse: 0x1A2B gives four zeros, then 1A2B.
    auto rest = static_cast<std::uint64_t>(address);
    do {
        digits[used++] = HexDigits[rest & 0xF];
        rest >>= 4;
    } while (rest != 0);
    out.append(static_cast<std::size_t>(std::max(0, 8 - used)), '0');
    while (used > 0) out.push_back(digits[--used]);
}

}  // namespace

std::int64_t CalcLinesPerPage(int heightPixels, int fontPoints) {
    if (fontPoints == 0) return -1;  // no rows rather than a division by zero
    // This quotient would be 2^31, which an int cannot hold.
    if (heightPixels == std::numeric_limits<int>::min() && fontPoints == -1) return -1;
    const std::int32_t perPoint = heightPixels / fontPoints;
    // The product wraps as the 32-bit original did; conversion to int32 is modular.
    const auto product = static_cast<std::int32_t>(static_cast<std::int64_t>(perPoint) * 60);
    return static_cast<std::int64_t>(product / 100 - 1);
}

std::string HexAddressText(std::int64_t address) {
    std::string text;
    AppendAddress(text, address);
    return text;
}

std::string HexRowText(std::int64_t address, const std::uint8_t* bytes, std::int64_t count) {
    count = std::clamp<std::int64_t>(count, 0, PageRowBytes);
    std::string line;
    line.reserve(96);
    AppendAddress(line, address);
    line += ": ";
    for (std::int64_t i = 0; i < count; ++i) {
        line.push_back(HexDigits[bytes[i] >> 4]);
        line.push_back(HexDigits[bytes[i] & 0xF]);
        // The bar after the eighth byte takes the place of its space, so each byte fills three
        // characters.
        line.push_back(i == 7 ? '|' : ' ');
    }
    // A short row is padded to keep the character column aligned: 5 bytes fill 15 characters and
    // get 33 spaces. The clamp on `count` keeps this from going negative.
    line.append(static_cast<std::size_t>(HexColumnWidth - 3 * count), ' ');
    line += "| ";
    for (std::int64_t i = 0; i < count; ++i)
        line.push_back(bytes[i] == 13 ? FillerChar : ViewChar(bytes[i]));
    return line;
}

PageBarRange CalcPageBarRange(std::int64_t viewFileSize, std::int64_t linesPerPage) {
    const std::int64_t rows = viewFileSize / PageRowBytes;
    // The division drops a partial last row, and the 2 leaves room for it: 100 full rows at 35 per
    // page give 67, whose page covers rows 66 to 100, counted from 0.
    const std::int64_t span = rows - (linesPerPage - 2);
    if (span <= 1) return {};  // the file fits one page
    PageBarRange range;
    range.Max = span;
    const std::int64_t quotient = linesPerPage / span;
    range.PageSize = quotient > span ? 0 : quotient;
    // A pane of one row or less would give a trough step of 0 or less: step one row.
    range.LargeChange = std::max<std::int64_t>(1, linesPerPage - 1);
    range.Enabled = true;
    return range;
}

std::int64_t TextPageBytes(std::int64_t linesPerPage) {
    return std::clamp<std::int64_t>(linesPerPage, 0, WholeFileLimit) * TextPageFactor *
           PageRowBytes;
}

PageWindow CalcPageWindow(std::int64_t position, std::int64_t barMax, std::int64_t linesPerPage,
                          bool textView, std::int64_t viewFileSize) {
    PageWindow page;
    // Positions count from 1, so 0 and 1 both show the file's start and 5 begins at byte 64.
    if (barMax != 1 && position > 1) page.Offset = BarRowOffset(position - 1);
    const std::int64_t rowBytes = textView ? TextPageFactor * PageRowBytes : PageRowBytes;
    const std::int64_t wanted =
        std::clamp<std::int64_t>(linesPerPage, 0, WholeFileLimit) * rowBytes;
    page.Count =
        std::clamp<std::int64_t>(std::min(wanted, viewFileSize - page.Offset), 0, WholeFileLimit);
    return page;
}

std::int64_t BarRowOffset(std::int64_t position) {
    constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
    // Compared before multiplying, since signed overflow is undefined.
    return position > Largest / PageRowBytes ? Largest
                                             : std::max<std::int64_t>(position, 0) * PageRowBytes;
}

std::int64_t SearchStartOffset(std::int64_t position) {
    // Position 5 gives byte 96 here and byte 80 in SearchBackOffset; the largest position is kept
    // as it is because adding 1 would overflow.
    return BarRowOffset(position < std::numeric_limits<std::int64_t>::max() ? position + 1
                                                                            : position);
}

std::int64_t SearchBackOffset(std::int64_t position) { return BarRowOffset(position); }

}  // namespace sorvel
