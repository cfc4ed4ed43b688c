#include "view/GoToAddress.h"

#include <limits>
#include <optional>

#include "view/PageRender.h"

namespace sorvel {
namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::int64_t NoLimit = std::numeric_limits<std::int64_t>::max();

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

int DigitValue(char c, int base) {
    int value = 99;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// The digits as a number in `base`; nothing for an empty text or another character,
// NoLimit for a number too large for 63 bits (which lies past the end of any file).
std::optional<std::int64_t> Number(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    bool overflow = false;
    for (const char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        overflow = overflow || value > (NoLimit - digit) / base;
        if (!overflow) value = value * base + digit;
    }
    return overflow ? NoLimit : value;
}

// What a "whole[.,]fraction" percent names of a file.
struct Share {
    bool Number = false;      // the text is such a number
    bool Over100 = false;     // ... above 100
    std::int64_t Offset = 0;  // else the share of the size, rounded down
};

bool AllDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Exact in every digit typed: floor(size * whole.fraction / 100). The fraction's part is
// taken from its last digit up, floor((d * size + floor(rest)) / 10) at each, which equals
// the floor of the exact value, and every step stays below 10 * 2^63.
Share ShareOf(std::string_view percent, std::int64_t size) {
    const std::size_t point = percent.find_first_of(".,");
    const std::string_view whole = percent.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : percent.substr(point + 1);
    if (!AllDigits(whole) || !AllDigits(fraction)) return {};
    if (point != std::string_view::npos ? fraction.empty() : whole.empty()) return {};
    const std::optional<std::int64_t> wholeValue = whole.empty() ? 0 : Number(whole, 10);
    const bool fractionZero = fraction.find_first_not_of('0') == std::string_view::npos;
    if (*wholeValue > 100 || (*wholeValue == 100 && !fractionZero)) return {true, true};
    __int128 fractionPart = 0;  // floor(size * 0.fraction)
    for (auto digit = fraction.rbegin(); digit != fraction.rend(); ++digit)
        fractionPart = ((*digit - '0') * static_cast<__int128>(size) + fractionPart) / 10;
    const __int128 hundredths = static_cast<__int128>(size) * *wholeValue + fractionPart;
    return {true, false, static_cast<std::int64_t>(hundredths / 100)};
}

// Each refusal in the window's Russian and the command line's English; the last byte's
// address follows the past-end one.
struct RefusalText {
    GoToRefusal Reason;
    std::string_view Russian;
    std::string_view English;
};
constexpr RefusalText RefusalTexts[] = {
    {GoToRefusal::NoAddress, "Введите адрес: 1F400, 0x1F400, #128000 или 50%",
     "type an address: 1F400, 0x1F400, #128000 or 50%"},
    {GoToRefusal::Negative, "Адрес не может быть отрицательным", "an address cannot be negative"},
    {GoToRefusal::PercentNeedsShare, "Перед % нужно число от 0 до 100",
     "% needs a number from 0 to 100 before it"},
    {GoToRefusal::Over100, "Больше 100%", "more than 100%"},
    {GoToRefusal::HashNeedsDecimal, "После # нужно десятичное число",
     "# needs a decimal number after it"},
    {GoToRefusal::NotHex, "Не шестнадцатеричное число (или #десятичное, или %)",
     "not a hexadecimal number (nor #decimal, nor %)"},
    {GoToRefusal::EmptyFile, "Файл пуст: в нём нет байтов", "the file is empty: it has no bytes"},
    {GoToRefusal::PastEnd, "Адрес за концом файла: последний байт ",
     "the address is past the file's end: its last byte is "},
};

std::string RefusalIn(GoToRefusal reason, std::int64_t fileSize, bool english) {
    for (const RefusalText& text : RefusalTexts) {
        if (text.Reason != reason) continue;
        std::string refusal(english ? text.English : text.Russian);
        if (reason == GoToRefusal::PastEnd) refusal += HexAddressText(fileSize - 1);
        return refusal;
    }
    return {};
}

GoToTarget Refused(GoToRefusal reason, std::int64_t fileSize = 0) {
    return {0, RefusalIn(reason, fileSize, false), reason};
}

}  // namespace

GoToTarget ParseGoToAddress(std::string_view text, std::int64_t fileSize) {
    text = Trimmed(text);
    if (text.empty()) return Refused(GoToRefusal::NoAddress);
    std::optional<std::int64_t> offset;
    const bool percent = text.back() == '%';
    std::string_view number = percent ? Trimmed(text.substr(0, text.size() - 1)) : text;
    if (!percent && number.starts_with('#')) number = Trimmed(number.substr(1));
    if (number.starts_with('-')) return Refused(GoToRefusal::Negative);
    if (percent) {
        const Share share = ShareOf(number, fileSize);
        if (!share.Number) return Refused(GoToRefusal::PercentNeedsShare);
        if (share.Over100) return Refused(GoToRefusal::Over100);
        offset = share.Offset;
        // 100% is the end: its last byte.
        if (*offset >= fileSize) offset = fileSize > 0 ? fileSize - 1 : 0;
    } else if (text.starts_with('#')) {
        offset = Number(number, 10);
        if (!offset) return Refused(GoToRefusal::HashNeedsDecimal);
    } else {
        if (number.starts_with("0x") || number.starts_with("0X")) number.remove_prefix(2);
        offset = Number(number, 16);
        if (!offset) return Refused(GoToRefusal::NotHex);
    }
    if (*offset != 0 && fileSize <= 0) return Refused(GoToRefusal::EmptyFile);
    if (*offset != 0 && *offset >= fileSize) return Refused(GoToRefusal::PastEnd, fileSize);
    return {*offset, {}};
}

std::string EnglishRefusal(GoToRefusal reason, std::int64_t fileSize) {
    return RefusalIn(reason, fileSize, true);
}

}  // namespace sorvel
