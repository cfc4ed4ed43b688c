#pragma once
// The in-file search's pattern for a typed text in a code page mode: the bytes the text has
// in the encoding that mode reads the file in.

#include <optional>
#include <string_view>

#include "search/FileSearch.h"
#include "text/CodePageModes.h"

namespace sorvel {

// WIN, DOS and UCODE search the text's Windows-1251 bytes, each character in its two 1251
// cases. KOI8-R searches its KOI8-R bytes, each letter in its two KOI8-R cases. UTF-8
// searches its UTF-8 bytes, each character in its upper or its lower form (where the two
// differ in length, only as typed). Nothing when the mode's encoding lacks a character of
// the text, which no bytes of the file can then match.
std::optional<SearchPattern> TextPatternInMode(CodePageMode mode, std::string_view text);

}  // namespace sorvel
