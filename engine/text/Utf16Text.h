#pragma once
// Reading a small file as UTF-16 text (the UCODE code page): a byte-order mark FF FE or
// FE FF, or none (little-endian); the text ends at the first zero unit.

#include <string>
#include <string_view>

#include "text/CodePageModes.h"
#include "text/TextPane.h"

namespace sorvel {

// Exchanges the two bytes of each unit in place, up to (not including) the first zero unit.
void SwapByteOrder(char16_t* units);

// Appends the characters of bytes read as UTF-16: a byte-order mark FF FE or FE FF at the
// start, or none (little-endian); the first zero unit ends the text, and an odd last byte
// pairs with a zero. A surrogate pair is one character, a lone surrogate U+FFFD. Every CR LF,
// lone CR and lone LF becomes one CR LF; TAB stays.
void DecodeUtf16Text(std::string_view bytes, bool offsets, DecodedText& out);

// Replaces the pane's whole text with the file read as UTF-16 (DecodeUtf16Text). Only the first
// WholeFileLimit bytes are read, whatever the file's size now, so the pane never gets more than
// WholeFileLimit characters. Does nothing when currentFile is empty. Throws FileError when the file
// cannot be opened or read.
void LoadUnicodeText(const std::string& currentFile, const std::string& fileName, TextPane& memo);

}  // namespace sorvel
