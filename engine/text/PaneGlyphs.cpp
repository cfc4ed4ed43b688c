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

constexpr char Cr = '\r';
constexpr char Lf = '\n';

}  // namespace

char16_t PaneChar(std::uint8_t byte) {
    if (byte < ControlGlyphs.size()) return ControlGlyphs[byte];
    switch (byte) {
        case 0x7F:
            return DeleteGlyph;
        case 0x98:
            return UnassignedGlyph;
        case 0xA0:
            return NoBreakGlyph;
        case 0xAD:
            return SoftHyphenGlyph;
        default:
            return static_cast<char16_t>(Cp1251ToUnicode(byte));
    }
}

std::string PaneTextUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == Cr && i + 1 < bytes.size() && bytes[i + 1] == Lf) {
            out += "\r\n";
            ++i;
            continue;
        }
        AppendUtf8(out, PaneChar(static_cast<std::uint8_t>(bytes[i])));
    }
    return out;
}

}  // namespace sorvel
