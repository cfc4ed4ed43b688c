// The byte search's hexadecimal text: pairs of hex digits or ??, spaces between bytes
// optional but never inside one.
#include <string>

#include "search/FileSearch.h"

namespace sorvel {
namespace {

// Gives 0 to 15, or -1 for any other character; 0 is a valid digit, so callers must test for >= 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

HexPatternParse Refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

HexPatternParse ParseHexPattern(std::string_view text) {
    // Vets the whole text first, so the grouping loop below meets only blanks, hex digits and
    // question marks.
    for (const char c : text) {
        if (IsBlank(c) || c == '?' || HexDigit(c) >= 0) continue;
        const auto byte = static_cast<unsigned char>(c);
        // Only printable ASCII is quoted back: a lone byte of a multi-byte UTF-8 character would
        // make the message invalid text.
        if (byte > ' ' && byte < 0x7F)
            return Refuse("«" + std::string(1, c) + "» — не шестнадцатеричная цифра");
        return Refuse("Допустимы только шестнадцатеричные цифры, пробелы и ??");
    }
    BytePattern pattern;
    for (std::size_t at = 0; at < text.size();) {
        if (IsBlank(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        const std::string_view group = text.substr(at, end - at);
        // Parity is checked per group, not over the whole text: "4D5 A" has four digits but is
        // refused, as a blank would split a byte.
        if (group.size() % 2 != 0)
            return Refuse("В «" + std::string(group) + "» нечётное число цифр: у байта их две");
        for (std::size_t k = 0; k < group.size(); k += 2) {
            const std::string_view pair = group.substr(k, 2);
            if (pair == "??") {
                // The zero is a placeholder that keeps Bytes and Mask the same length; the zero
                // mask marks it as a wildcard.
                pattern.Bytes += '\0';
                pattern.Mask += '\0';
            } else if (HexDigit(pair[0]) >= 0 && HexDigit(pair[1]) >= 0) {
                // For "4D": 4 * 16 + 13 = 77, which is 0x4D.
                pattern.Bytes += static_cast<char>(HexDigit(pair[0]) * 16 + HexDigit(pair[1]));
                pattern.Mask += '\xFF';
            } else {
                // Half-known pairs such as "4?" or "?A" end here.
                return Refuse("«" + std::string(pair) + "»: байт — две цифры, любой байт — ??");
            }
        }
        at = end;
    }
    if (pattern.Bytes.empty()) return Refuse("Введите байты, например 4D 5A 90 00");
    if (pattern.Mask.find('\xFF') == std::string::npos)
        return Refuse("Нужен хотя бы один известный байт, не только ??");
    return {std::move(pattern), {}};
}

}  // namespace sorvel
