#include "DumpText.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <utility>

#include "text/CodePages.h"

namespace sorvel {

namespace {

// Steps through text in the locale's encoding: onChar(character, its bytes) for each
// character, onChar(nullopt, one byte) for a byte that begins no valid character.
template <class OnChar>
void ForEachLocaleChar(std::string_view text, OnChar onChar) {
    std::mbstate_t state{};
    while (!text.empty()) {
        wchar_t c = 0;
        const std::size_t got = std::mbrtowc(&c, text.data(), text.size(), &state);
        if (got == static_cast<std::size_t>(-1) || got == static_cast<std::size_t>(-2)) {
            state = {};
            onChar(std::optional<char32_t>(), text.substr(0, 1));
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = got == 0 ? 1 : got;  // a NUL is one byte
        onChar(std::optional<char32_t>(static_cast<char32_t>(c)), text.substr(0, length));
        text.remove_prefix(length);
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

// The text's characters in the locale's encoding; nothing when it is not valid there.
std::optional<std::u32string> LocaleChars(std::string_view text) {
    std::u32string chars;
    bool valid = true;
    ForEachLocaleChar(text, [&](std::optional<char32_t> c, std::string_view) {
        if (!c || *c > 0x10FFFF) valid = false;
        if (valid) chars += *c;
    });
    if (!valid) return std::nullopt;
    return chars;
}

}  // namespace

std::optional<std::string> ArgumentTo1251(std::string_view argument) {
    const std::optional<std::u32string> chars = LocaleChars(argument);
    if (!chars) return std::string(argument);
    std::u16string text;
    for (const char32_t c : *chars) AppendUtf16(text, c);
    // Through UTF-16 as the field's text goes: U+0098 is then a character 1251 lacks.
    return Utf16To1251Exact(text);
}

std::u32string ArgumentChars(std::string_view argument) {
    std::optional<std::u32string> chars = LocaleChars(argument);
    return chars ? std::move(*chars) : From1251(argument);
}

std::string TerminalSafe(std::string_view text) {
    std::string out;
    ForEachLocaleChar(text, [&out](std::optional<char32_t> c, std::string_view bytes) {
        if (c && (*c == '\n' || !std::iswcntrl(static_cast<std::wint_t>(*c)))) {
            out += bytes;
            return;
        }
        for (const char byte : bytes) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(byte));
            out += escaped;
        }
    });
    return out;
}

}  // namespace sorvel
