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

// The share of `size` that "whole[.,]fraction" percent names, rounded down; nothing for
// text that is not such a number, NoLimit above 100.
std::optional<std::int64_t> Share(std::string_view percent, std::int64_t size) {
    const std::size_t point = percent.find_first_of(".,");
    const std::string_view whole = percent.substr(0, point);
    std::string_view fraction;
    if (point != std::string_view::npos) {
        fraction = percent.substr(point + 1);
        if (fraction.empty() || !Number(fraction, 10)) return std::nullopt;
        fraction = fraction.substr(0, 9);  // finer than a byte of any file
    }
    const auto wholeValue = Number(whole.empty() && !fraction.empty() ? "0" : whole, 10);
    const auto fractionValue =
        fraction.empty() ? std::optional<std::int64_t>(0) : Number(fraction, 10);
    if (!wholeValue || !fractionValue) return std::nullopt;
    if (*wholeValue > 100) return NoLimit;
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) scale *= 10;
    // size * parts / (100 * scale), exact in 128 bits.
    const __int128 parts = static_cast<__int128>(*wholeValue) * scale + *fractionValue;
    if (parts > static_cast<__int128>(100) * scale) return NoLimit;
    return static_cast<std::int64_t>(static_cast<__int128>(size) * parts /
                                     (static_cast<__int128>(100) * scale));
}

GoToTarget Refused(std::string reason) { return {0, std::move(reason)}; }

}  // namespace

GoToTarget ParseGoToAddress(std::string_view text, std::int64_t fileSize) {
    text = Trimmed(text);
    if (text.empty()) return Refused("Введите адрес: 1F400, 0x1F400, #128000 или 50%");
    std::optional<std::int64_t> offset;
    const bool percent = text.back() == '%';
    std::string_view number = percent ? Trimmed(text.substr(0, text.size() - 1)) : text;
    if (!percent && number.starts_with('#')) number = Trimmed(number.substr(1));
    if (number.starts_with('-')) return Refused("Адрес не может быть отрицательным");
    if (percent) {
        offset = Share(number, fileSize);
        if (!offset) return Refused("Перед % нужно число от 0 до 100");
        if (*offset == NoLimit) return Refused("Больше 100%");
        // 100% is the end: its last byte.
        if (*offset >= fileSize) offset = fileSize > 0 ? fileSize - 1 : 0;
    } else if (text.starts_with('#')) {
        offset = Number(number, 10);
        if (!offset) return Refused("После # нужно десятичное число");
    } else {
        if (number.starts_with("0x") || number.starts_with("0X")) number.remove_prefix(2);
        offset = Number(number, 16);
        if (!offset) return Refused("Не шестнадцатеричное число (или #десятичное, или %)");
    }
    if (*offset != 0 && fileSize <= 0) return Refused("Файл пуст: в нём нет байтов");
    if (*offset != 0 && *offset >= fileSize)
        return Refused("Адрес за концом файла: последний байт " + HexAddressText(fileSize - 1));
    return {*offset, {}};
}

}  // namespace sorvel
