#include "search/ModeSearchPattern.h"

#include <cstdint>
#include <utility>

#include "text/CodePages.h"

namespace sorvel {
namespace {

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

std::optional<SearchPattern> Koi8rPattern(std::string_view text) {
    SearchPattern pattern;
    for (const char c : text) {
        const std::optional<std::uint8_t> asTyped = AnsiToKoi8r(Byte(c));
        if (!asTyped) return std::nullopt;
        // A case form that KOI8-R lacks leaves the character as typed.
        pattern.Upper.push_back(AnsiToKoi8r(CharUpper1251(Byte(c))).value_or(*asTyped));
        pattern.Lower.push_back(AnsiToKoi8r(CharLower1251(Byte(c))).value_or(*asTyped));
    }
    return pattern;
}

SearchPattern Utf8Pattern(std::string_view text) {
    SearchPattern pattern;
    bool pairsInexact = false;
    for (const char c : text) {
        CharForms forms{Utf8Of1251(CharUpper1251(Byte(c))), Utf8Of1251(CharLower1251(Byte(c)))};
        if (forms.Upper.size() != forms.Lower.size())
            forms.Upper = forms.Lower = Utf8Of1251(Byte(c));
        std::size_t differing = 0;
        for (std::size_t k = 0; k < forms.Upper.size(); ++k) {
            pattern.Upper.push_back(Byte(forms.Upper[k]));
            pattern.Lower.push_back(Byte(forms.Lower[k]));
            differing += forms.Upper[k] != forms.Lower[k] ? 1 : 0;
        }
        // Forms that differ in one byte only are exactly what that byte's pair takes.
        pairsInexact = pairsInexact || differing > 1;
        pattern.Forms.push_back(std::move(forms));
    }
    if (!pairsInexact) pattern.Forms.clear();
    return pattern;
}

}  // namespace

std::optional<SearchPattern> TextPatternInMode(CodePageMode mode, std::string_view text) {
    switch (mode) {
        case CodePageMode::Utf8:
            return Utf8Pattern(text);
        case CodePageMode::Koi8r:
            return Koi8rPattern(text);
        case CodePageMode::Win:
        case CodePageMode::Dos:
        case CodePageMode::Ucode:
            break;
    }
    return SearchPattern::Text(text, Cp1251CaseTables());
}

}  // namespace sorvel
