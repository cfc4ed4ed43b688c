#pragma once
// What the text pane draws for each of its characters, without Qt, so that the window and
// sorvel-dump show the same characters. Constant tables: safe for concurrent use.

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel {

// The character drawn for one character of the pane: itself when it is printable, otherwise
// a visible stand-in of one column. The control characters (C0, DEL, C1) and the
// bidirectional controls get stand-ins, so that nothing in a file acts on the text around it
// or reorders what the reader sees. Never a control character, never a surrogate.
char32_t PaneGlyphOf(char32_t c);

// The same for one Windows-1251 byte (as the pane reads 1251): every byte a glyph no other
// byte shows (control bytes, 0x7F, 0x98, the no-break space and the soft hyphen).
char16_t PaneChar(std::uint8_t byte);

// The pane's text as UTF-8: each CR LF stays a CR LF line end, every other character becomes
// its glyph (a lone CR too) but a TAB, which stays a TAB, so the result holds no other
// control character. A lone LF is a line end where the pane breaks its row there
// (`loneLfBreaks`), else its glyph.
std::string PaneTextUtf8(std::u32string_view chars, bool loneLfBreaks = false);
// The same for a Windows-1251 text.
std::string PaneTextUtf8(std::string_view bytes);

}  // namespace sorvel
