#pragma once
// The code page modes: one codec for each, in one table. A codec holds what the window shows
// of the mode (Label3's caption, Label4's text, the menu entry and its key), what the mode
// decodes (the whole file, text pages) and how (bytes to the pane's characters, each with
// the offset of its first byte), and the bytes a typed character has in the in-file search.
// Adding a mode is one entry in the enum and one codec; CodecOf's switch names every mode.
// All of it is constant: safe for concurrent use.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel {

enum class CodePageMode { Win, Dos, Ucode, Utf8, Koi8r };

// Every mode, in the order the code page menu lists them.
inline constexpr CodePageMode CodePageModes[] = {CodePageMode::Win, CodePageMode::Dos,
                                                 CodePageMode::Ucode, CodePageMode::Utf8,
                                                 CodePageMode::Koi8r};

// Characters as the pane holds them, and for each the offset of its first byte in the bytes
// decoded (filled only where asked for). A line break the decoding makes of one byte (UCODE's
// lone CR or LF read as CR LF) gives both its characters that byte's offset.
struct DecodedText {
    std::u32string Chars;
    std::vector<std::int64_t> Offsets;
};

struct ModeCodec {
    CodePageMode Mode;
    std::string_view Caption;    // Label3's caption, which also names the mode in sorvel-dump
    std::string_view Label4;     // Label4's text while the mode is active
    std::string_view MenuEntry;  // the code page menu's entry
    std::string_view Key;        // the entry's key in portable key text, or none
    bool DecodesTextPages;       // else a text page shows the bytes as WIN does
    bool DecodesOnOpening;       // else opening shows the bytes as WIN does; the button decodes
    bool OneBytePerChar;         // every character of the whole-file view is one byte
    bool UnicodeCaseFolding;     // the whole-file view's search folds by Unicode, else as 1251
    // Appends the pane's characters of `bytes` to `out`; `offsets` says whether to note each
    // one's first byte. `atFileStart`: the bytes begin the file (a byte-order mark counts
    // only there). NUL and, where it is no real TAB, TAB become FillerChar.
    void (*Decode)(std::string_view bytes, bool atFileStart, bool offsets, DecodedText& out);
    // The bytes of one typed character in the mode's in-file search, or nothing when the
    // mode cannot hold it.
    std::optional<std::string> (*EncodeChar)(char32_t c);
};

const ModeCodec& CodecOf(CodePageMode mode);

// Label3's caption for a mode: "WIN", "DOS", "UCODE", "UTF-8" or "KOI8-R".
std::string_view ModeCaption(CodePageMode mode);
// The mode a caption names (whole-string, case-sensitive), or nothing.
std::optional<CodePageMode> ModeOfCaption(std::string_view caption);

// The pane's characters of a whole file's bytes in a mode, as opening shows them.
DecodedText DecodeWholeFile(CodePageMode mode, std::string_view bytes, bool offsets = false);
// The pane's characters of a text page read at `offset`.
DecodedText DecodeTextPage(CodePageMode mode, std::string_view bytes, std::int64_t offset,
                           bool offsets = false);

// Bytes a text page reads on either side of its own in a mode whose characters span bytes,
// and none in the others.
int PageContextBytes(CodePageMode mode);
// A text page's characters: exactly those whose first byte lies in `page` (read at
// `offset`), each one whole. `before` and `after` are the PageContextBytes bytes of the file
// just before and after the page (fewer at the file's ends): a character cut by the page's
// end is read to its end, and the bytes at its start that belong to a character begun before
// it are not shown. Offsets, always filled, are file offsets.
DecodedText DecodePageChars(CodePageMode mode, std::string_view before, std::string_view page,
                            std::string_view after, std::int64_t offset);

// The same in Windows-1251, '?' for each character 1251 lacks.
std::string WholeFileText(CodePageMode mode, const std::uint8_t* bytes, std::int64_t count);
std::string TextPageText(CodePageMode mode, const std::uint8_t* bytes, std::int64_t count,
                         std::int64_t offset);

}  // namespace sorvel
