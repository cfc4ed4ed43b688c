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
std::uint8_t OemToAnsi(std::uint8_t oem);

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

// The pane's reading of Windows-1251: each byte one character, the unassigned 0x98 as U+0098
// (a C1 control no other byte gives), so that every 1251 text reads back byte for byte.
char32_t PaneCharOf1251(std::uint8_t byte);
std::u32string From1251(std::string_view text);
// The 1251 byte of a character as the pane reads them, or nothing when 1251 lacks it.
std::optional<std::uint8_t> Byte1251Of(char32_t c);
// Characters to Windows-1251, '?' for each one 1251 lacks (U+FFFD included).
std::string To1251(std::u32string_view text);
// The same, or nothing when 1251 lacks a character of the text.
std::optional<std::string> To1251Exact(std::u32string_view text);

// The character of a KOI8-R byte: every byte has one, the box drawing included.
char32_t Koi8rToUnicode(std::uint8_t byte);
// The KOI8-R byte of a character, or nothing when KOI8-R lacks it.
std::optional<std::uint8_t> Koi8rByteOf(char32_t c);

// The character of the well-formed UTF-8 sequence at text[at] and its length, or nothing
// when the bytes there are no such sequence (a stray continuation byte, a lead byte that is
// never used, a cut sequence, an overlong form, a surrogate or a code past U+10FFFF).
struct Utf8Char {
    char32_t Char;
    std::size_t Length;
};
std::optional<Utf8Char> DecodeUtf8At(std::string_view text, std::size_t at);
// UTF-8 to characters, one U+FFFD for each byte of a malformed sequence.
std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t c);
std::string Utf8Of(std::u32string_view text);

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
