#pragma once
// Code pages: Windows-1251 (the program's ANSI page), DOS 866 (its OEM page), KOI8-R, and
// UTF-8 and UTF-16 read into 1251.
// All conversions between 8-bit pages are byte for byte: the result has the source's length.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel {

// DOS 866 text to Windows-1251, byte for byte (characters 1251 lacks get a best-fit byte).
std::string OemToAnsiText(std::string_view oemText);

// KOI8-R text to Windows-1251, byte for byte ('?' for the box drawing and the symbols 1251
// lacks).
std::string Koi8rToAnsiText(std::string_view koi8rText);

// The KOI8-R byte of a Windows-1251 character, or nothing when KOI8-R lacks it.
std::optional<std::uint8_t> AnsiToKoi8r(std::uint8_t ansi);

// The UTF-8 bytes of a Windows-1251 character.
std::string Utf8Of1251(std::uint8_t ansi);

// UTF-8 to Windows-1251: one byte for each character, '?' for each character 1251 lacks, and
// one '?' for each byte that is not part of a well-formed sequence (a cut, overlong or
// surrogate encoding, a stray continuation byte), so nothing is dropped. A byte-order mark
// is a character like any other here (1251 lacks it).
std::string Utf8To1251(std::string_view utf8);

// The Unicode character of a Windows-1251 byte (U+FFFD for the one unassigned byte 0x98).
char32_t Cp1251ToUnicode(std::uint8_t byte);

// UTF-16 to Windows-1251: one '?' for each character 1251 lacks (a surrogate pair is one
// character, a lone surrogate one '?').
std::string Utf16To1251(std::u16string_view text);
// UTF-16 to Windows-1251, or nothing when a character has no 1251 byte.
std::optional<std::string> Utf16To1251Exact(std::u16string_view text);

// The ANSI code page's case conversion of one character (Unicode's simple case mappings,
// kept where 1251 has the other form; else the character itself).
std::uint8_t CharUpper1251(std::uint8_t byte);
std::uint8_t CharLower1251(std::uint8_t byte);

// The in-text search's fixed case folding: Latin and Cyrillic capitals to small letters,
// seven more pairs, every other byte unchanged.
std::string LowerCaseCyr(std::string_view text);

}  // namespace sorvel
