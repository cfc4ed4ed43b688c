#pragma once
// The in-text search: finds the pattern in the shown text forward from the caret, line by
// line, case-insensitive by LowerCaseCyr, and selects the first occurrence.

#include <string_view>

#include "TextPane.h"

namespace sorvel {

// Searches from the caret to the end of the text; each line by itself, so no occurrence
// runs across a CR LF. On success the occurrence is selected and the caret stands after it,
// so the next call finds the next one. On failure the selection stays. An empty pattern is
// never found. The pane has the focus afterwards either way.
bool FindInMemo(TextPane& memo, std::string_view pattern);

}  // namespace sorvel
