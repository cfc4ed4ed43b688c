// UTF-16 reading over arbitrary file bytes (odd counts, byte-order marks, zero units, lone
// and reversed surrogates), checked against a plain decoder written from the rules: units
// of two bytes, the byte-order mark, the text ending at the first zero unit or the file's
// end, one '?' per character 1251 lacks, every line break as CR LF.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "FuzzFile.h"
#include "text/CodePages.h"
#include "text/MemoryTextPane.h"
#include "text/Utf16Text.h"

namespace sorvel {
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The 1251 byte of each character 1251 has, from the forward table.
const std::map<char32_t, char>& Cp1251Bytes() {
    static const std::map<char32_t, char> bytes = [] {
        std::map<char32_t, char> result;
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t code = Cp1251ToUnicode(static_cast<std::uint8_t>(byte));
            if (code != 0xFFFD) result.emplace(code, static_cast<char>(byte));
        }
        return result;
    }();
    return bytes;
}

bool IsSurrogate(char16_t unit, char16_t first) { return unit >= first && unit <= first + 0x3FF; }

// Text 1251 lacks a character of gives nothing when `exact`, else a '?' in its place. The
// pane reads U+0098 as 1251's unassigned byte, which it shows as that character.
std::optional<std::string> Reference1251(const std::u16string& text, bool exact,
                                         bool pane = false) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool pair =
            IsSurrogate(unit, 0xD800) && i + 1 < text.size() && IsSurrogate(text[i + 1], 0xDC00);
        i += pair ? 1 : 0;
        const auto found = IsSurrogate(unit, 0xD800) || IsSurrogate(unit, 0xDC00)
                               ? Cp1251Bytes().end()
                               : Cp1251Bytes().find(unit);
        if (pane && unit == 0x98) {
            out.push_back('\x98');
        } else if (found != Cp1251Bytes().end()) {
            out.push_back(found->second);
        } else if (exact) {
            return std::nullopt;
        } else {
            out.push_back('?');
        }
    }
    return out;
}

std::string ReferencePaneText(const std::string& file) {
    std::u16string units;
    for (std::size_t i = 0; i < file.size(); i += 2) {
        const auto low = static_cast<std::uint8_t>(file[i]);
        const auto high = i + 1 < file.size() ? static_cast<std::uint8_t>(file[i + 1]) : 0;
        units.push_back(static_cast<char16_t>(low | high << 8));
    }
    const bool bigEndian = !units.empty() && units[0] == 0xFFFE;
    const bool mark = !units.empty() && (units[0] == 0xFEFF || bigEndian);
    std::u16string text;
    for (std::size_t i = mark ? 1 : 0; i < units.size() && units[i] != 0; ++i)
        text.push_back(bigEndian ? static_cast<char16_t>(units[i] >> 8 | units[i] << 8) : units[i]);
    const std::string converted = *Reference1251(text, false, true);
    std::string pane;
    for (std::size_t i = 0; i < converted.size(); ++i) {
        if (converted[i] != '\r' && converted[i] != '\n') {
            pane.push_back(converted[i]);
            continue;
        }
        if (converted[i] == '\r' && i + 1 < converted.size() && converted[i + 1] == '\n') ++i;
        pane += "\r\n";
    }
    return pane;
}

}  // namespace
}  // namespace sorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sorvel;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The conversion alone, on the bytes as units in the processor's order.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    Require(Utf16To1251(units) == *Reference1251(units, false));
    Require(Utf16To1251Exact(units) == Reference1251(units, true));

    // The swap stops at the zero unit and undoes itself.
    std::u16string swapped = units + u'\0';
    SwapByteOrder(swapped.data());
    SwapByteOrder(swapped.data());
    Require(swapped == units + u'\0');

    const auto& file = fuzz::FuzzFile::Instance();
    file.Write(bytes, 0, static_cast<std::int64_t>(size));
    MemoryTextPane memo;
    memo.SetText("previous");
    LoadUnicodeText(file.Path(), file.Path(), memo);
    Require(memo.Text() == ReferencePaneText(bytes));
    Require(memo.Text().find('\0') == std::string::npos);
    return 0;
}
