#pragma once
// The in-text search: finds the pattern in the shown text forward from the caret, or
// backward from the selection's start, line by line, case-insensitive by LowerCaseCyr, and
// selects the occurrence.

#include <string_view>

#include "text/TextPane.h"

namespace sorvel {

// Searches from the caret to the end of the text; each line by itself, so no occurrence
// runs across a CR LF. On success the occurrence is selected and the caret stands after it,
// so the next call finds the next one. On failure the selection stays. An empty pattern is
// never found. The pane has the focus afterwards either way.
bool FindInMemo(TextPane& memo, std::string_view pattern);

// The mirror of FindInMemo: the last occurrence that ends at or before the selection's
// start, each line by itself: a backward step after a forward one selects the occurrence
// before it (of overlapping ones, the last that ends in time). Selection, failure and focus
// as FindInMemo.
bool FindInMemoBack(TextPane& memo, std::string_view pattern);

// FindInMemo and FindInMemoBack over the pane's characters, case-insensitive by Unicode's
// simple case folding (one character for one, so indexes stay): final sigma, the Kelvin sign
// and long s fold; İ stays itself.
bool FindCharsInMemo(TextPane& memo, std::u32string_view pattern);
bool FindCharsInMemoBack(TextPane& memo, std::u32string_view pattern);

}  // namespace sorvel
