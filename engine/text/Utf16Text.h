#pragma once
// Reading a small file as UTF-16 text (the UCODE code page): a byte-order mark FF FE or
// FE FF, or none (little-endian); the text ends at the first zero unit.

#include <string>

#include "text/TextPane.h"

namespace sorvel {

// Exchanges the two bytes of each unit in place, up to (not including) the first zero unit.
void SwapByteOrder(char16_t* units);

// Replaces the pane's whole text with the file read as UTF-16, converted to Windows-1251
// ('?' for each character 1251 lacks). Every CR LF, lone CR and lone LF becomes one CR LF;
// TAB stays. Only the first WholeFileLimit bytes are read, whatever the file's size now, so
// the pane never gets more than WholeFileLimit characters. Does nothing when currentFile is
// empty. Throws FileError when the file cannot be opened or read.
void LoadUnicodeText(const std::string& currentFile, const std::string& fileName, TextPane& memo);

}  // namespace sorvel
