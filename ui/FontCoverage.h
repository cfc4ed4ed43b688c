#pragma once
// Whether any installed font draws a character, as fontconfig's fallback would find one: a
// character none has is drawn by the pane as a visible box, never as nothing.
// GUI thread only.

namespace sorvel {

bool AnyFontHas(char32_t c);

}  // namespace sorvel
