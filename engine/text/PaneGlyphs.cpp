#include "text/PaneGlyphs.h"

#include <array>

#include "text/CodePages.h"

namespace sorvel {

namespace {

// Stand-ins for the bytes that have no printable 1251 character: the familiar DOS glyphs
// for 0x00..0x1F, with three swapped out because 1251 prints them itself (bullet, pilcrow,
// section sign), and arrows for a lone LF and CR, the control bytes met most often.
// DejaVu Sans Mono draws them all in its own cell width.
constexpr std::array<char16_t, 32> ControlGlyphs = {
    u'\u2205', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u25CF',
    u'\u25D8', u'\u25CB', u'\u21A1', u'\u2642', u'\u2640', u'\u21A4', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u2261', u'\u2310', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};
constexpr char16_t DeleteGlyph = u'\u2302';      // 0x7F
constexpr char16_t UnassignedGlyph = u'\u2591';  // 0x98, which 1251 leaves empty
constexpr char16_t NoBreakGlyph = u'\u237D';     // 0xA0 would look like a space
constexpr char16_t SoftHyphenGlyph = u'\u254C';  // 0xAD would not show at all
constexpr char32_t C1Glyph = U'\u2327';          // the other C1 controls
constexpr char32_t BidiGlyph = U'\u21C6';        // the marks, embeddings and isolates
constexpr char32_t SeparatorGlyph = U'\u21B5';   // U+2028 and U+2029 would break the row
constexpr char32_t Replacement = 0xFFFD;

constexpr char32_t Cr = '\r';
constexpr char32_t Lf = '\n';

bool IsBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

}  // namespace

char32_t PaneGlyphOf(char32_t c) {
    if (c < ControlGlyphs.size()) return ControlGlyphs[c];
    switch (c) {
        case 0x7F:
            return DeleteGlyph;
        case 0x98:  // the pane's reading of 1251's unassigned byte
            return UnassignedGlyph;
        case 0xA0:
            return NoBreakGlyph;
        case 0xAD:
            return SoftHyphenGlyph;
        case 0x2028:
        case 0x2029:
            return SeparatorGlyph;
        default:
            break;
    }
    if (c >= 0x80 && c <= 0x9F) return C1Glyph;
    if (IsBidiControl(c)) return BidiGlyph;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Replacement;
    return c;
}

char16_t PaneChar(std::uint8_t byte) {
    // Every 1251 character is in the Basic Multilingual Plane.
    return static_cast<char16_t>(PaneGlyphOf(PaneCharOf1251(byte)));
}

std::string PaneTextUtf8(std::u32string_view chars, bool loneLfBreaks) {
    std::string out;
    out.reserve(chars.size() * 2);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == Cr && i + 1 < chars.size() && chars[i + 1] == Lf) {
            out += "\r\n";
            ++i;
            continue;
        }
        // A TAB the pane holds is a real one (the 8-bit modes show the filler instead).
        const bool asItself = (chars[i] == Lf && loneLfBreaks) || chars[i] == '\t';
        AppendUtf8(out, asItself ? chars[i] : PaneGlyphOf(chars[i]));
    }
    return out;
}

std::string PaneTextUtf8(std::string_view bytes) { return PaneTextUtf8(From1251(bytes)); }

}  // namespace sorvel
