#pragma once
// The in-file search's pattern for a typed text in a code page mode: the bytes the text has
// in the encoding that mode reads the file in.

#include <optional>
#include <string_view>
#include <vector>

#include "search/FileSearch.h"
#include "text/CodePageModes.h"

namespace sorvel {

// A typed text of any characters, as the patterns an occurrence may take (found at the
// nearest of them): WIN, DOS and UCODE each character as its Windows-1251 byte in its two
// 1251 cases (nothing for a character 1251 lacks);
// KOI8-R each character as its KOI8-R bytes in its two cases (nothing for one KOI8-R lacks);
// UTF-8 each character in every form of its simple case folding, of any length (k, K and the
// Kelvin sign; s, S and ſ): one pattern for each way of choosing those forms' lengths, at
// most MaxTypedPatterns (past it, the lengths as typed only). Empty: found nowhere.
inline constexpr std::size_t MaxTypedPatterns = 8;
std::vector<SearchPattern> TypedPatternsInMode(CodePageMode mode, std::u32string_view typed);

}  // namespace sorvel
