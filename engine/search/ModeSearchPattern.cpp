/*
 * Turns a typed text into the byte patterns that the file search looks for, by the encoding of the
 * mode. The single-byte modes give one pattern with two cases for each character. UTF-8 first
 * sorts each character's case forms by byte length, then builds one fixed-length pattern for each
 * choice of lengths, up to MaxTypedPatterns. An empty result means that the text cannot occur.
 */
#include "search/ModeSearchPattern.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "text/CodePages.h"
#include "text/UnicodeChars.h"

namespace sorvel {
namespace {

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// Upper and Lower stay parallel, one byte each for every typed character; a single character
// without a KOI8-R byte rejects the whole text.
std::optional<SearchPattern> TypedKoi8rPattern(std::u32string_view typed) {
    SearchPattern pattern;
    for (const char32_t c : typed) {
        const std::optional<std::uint8_t> asTyped = Koi8rByteOf(c);
        if (!asTyped) return std::nullopt;
        // A case form that KOI8-R lacks leaves the character as typed.
        pattern.Upper.push_back(Koi8rByteOf(SimpleUpper(c)).value_or(*asTyped));
        pattern.Lower.push_back(Koi8rByteOf(SimpleLower(c)).value_or(*asTyped));
    }
    return pattern;
}

// A typed character's UTF-8 forms, one group for each length, the typed length first.
std::vector<std::vector<std::string>> Utf8FormsByLength(char32_t c) {
    std::string typed;
    AppendUtf8(typed, c);
    std::vector<std::vector<std::string>> groups{{typed}};
    // For k the groups are {k, K} with one byte and {Kelvin sign} with three. A group is never
    // empty, so forms[0] above is there to compare.
    for (const char32_t variant : CaseVariants(c)) {
        if (variant == c) continue;
        std::string form;
        AppendUtf8(form, variant);
        const auto group = std::find_if(groups.begin(), groups.end(), [&form](const auto& forms) {
            return forms[0].size() == form.size();
        });
        if (group == groups.end())
            groups.push_back({form});
        else
            group->push_back(form);
    }
    return groups;
}

// One fixed-length pattern from one group of forms per character: where the forms take more
// than two bytes at a position the scan takes any byte there, and the forms decide.
SearchPattern Utf8GroupPattern(const std::vector<const std::vector<std::string>*>& groups) {
    SearchPattern pattern;
    bool inexact = false;
    for (const std::vector<std::string>* forms : groups) {
        // `upper` is just the group's first form, whatever its case; a lone form serves as both.
        const std::string& upper = forms->front();
        const std::string& lower = forms->size() > 1 ? (*forms)[1] : upper;
        std::size_t differing = 0;
        for (std::size_t k = 0; k < upper.size(); ++k) {
            bool any = false;
            for (std::size_t f = 2; f < forms->size(); ++f)
                any = any || ((*forms)[f][k] != upper[k] && (*forms)[f][k] != lower[k]);
            pattern.Upper.push_back(Byte(upper[k]));
            pattern.Lower.push_back(Byte(lower[k]));
            pattern.Any.push_back(any);
            differing += upper[k] != lower[k] ? 1 : 0;
        }
        // Forms that differ in one byte only are exactly what that byte's pair takes.
        inexact = inexact || differing > 1 || forms->size() > 2;
        const auto more = std::min<std::ptrdiff_t>(2, std::ssize(*forms));
        pattern.Forms.push_back({upper, lower, {forms->begin() + more, forms->end()}});
    }
    // Forms go all together or not at all, since they are kept in step with the characters: one
    // inexact character keeps those of the others too.
    if (!inexact) pattern.Forms.clear();
    if (std::find(pattern.Any.begin(), pattern.Any.end(), true) == pattern.Any.end())
        pattern.Any.clear();
    return pattern;
}

std::vector<SearchPattern> TypedUtf8Patterns(std::u32string_view typed) {
    std::vector<std::vector<std::vector<std::string>>> chars;
    std::size_t ways = 1;
    for (const char32_t c : typed) {
        chars.push_back(Utf8FormsByLength(c));
        ways *= chars.back().size();
        // Capped at one past the limit, so a long text cannot overflow the product: "kkk" gives 8
        // ways and keeps them, "kkkk" gives 16, held at 9, and falls back.
        ways = std::min(ways, MaxTypedPatterns + 1);
    }
    // Past the most, each character's forms of the length typed only.
    if (ways > MaxTypedPatterns) {
        for (auto& groups : chars) groups.resize(1);
        ways = 1;
    }
    std::vector<SearchPattern> patterns;
    for (std::size_t way = 0; way < ways; ++way) {
        std::vector<const std::vector<std::string>*> chosen;
        // `way` is read as a number with one digit for each character, in the base of its group
        // count. For "kkk", way 5 has the digits 1, 0, 1: Kelvin signs first and third. Way 0 is
        // the lengths as typed.
        std::size_t rest = way;
        for (const auto& groups : chars) {
            chosen.push_back(&groups[rest % groups.size()]);
            rest /= groups.size();
        }
        patterns.push_back(Utf8GroupPattern(chosen));
    }
    return patterns;
}

}  // namespace

std::vector<SearchPattern> TypedPatternsInMode(CodePageMode mode, std::u32string_view typed) {
    if (typed.empty() || typed.find(U'\0') != std::u32string_view::npos) return {};
    std::optional<SearchPattern> pattern;
    switch (mode) {
        case CodePageMode::Utf8:
            // Checked before any pattern is built, so one character that the codec cannot encode
            // gives no patterns at all.
            for (const char32_t c : typed)
                if (!CodecOf(mode).EncodeChar(c)) return {};
            return TypedUtf8Patterns(typed);
        case CodePageMode::Koi8r:
            pattern = TypedKoi8rPattern(typed);
            break;
        case CodePageMode::Win:
        case CodePageMode::Dos:
        case CodePageMode::Ucode: {
            std::string text;
            for (const char32_t c : typed) {
                const std::optional<std::string> byte = CodecOf(mode).EncodeChar(c);
                if (!byte) return {};
                text += *byte;
            }
            pattern = SearchPattern::Text(text, Cp1251CaseTables());
            break;
        }
    }
    // Still unset when TypedKoi8rPattern met a character that KOI8-R lacks.
    if (!pattern) return {};
    return {*pattern};
}

}  // namespace sorvel
