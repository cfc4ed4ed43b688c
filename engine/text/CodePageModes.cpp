/*
 * Turns a file's bytes into the characters the pane shows, and a typed character into the bytes to
 * search for, by way of one constant codec per mode. The free functions take a codec from CodecOf
 * and call through its Decode pointer; where the mode's flags say it does not decode on opening,
 * or not in text pages, they use the WIN codec instead. DecodeBytes and DecodeUtf8Text append to
 * the text they are given, and their offsets count from the start of the bytes passed in, so
 * DecodePageChars has to shift them to file offsets. The functions returning 1251 text run the
 * same decoding and then To1251.
 */
#include "text/CodePageModes.h"

#include <array>

#include "text/CodePages.h"
#include "text/Utf16Text.h"
#include "text/ViewText.h"

namespace sorvel {

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr char32_t Nul = 0;
constexpr char32_t Tab = '\t';
// The cast keeps the filler within 0 to 255: a char with its high bit set would otherwise be
// sign-extended into a huge char32_t.
constexpr char32_t Filler = static_cast<unsigned char>(FillerChar);
constexpr char32_t Replacement = 0xFFFD;

// Bytes index 256-entry tables, so they must be unsigned: 0xE0 as a signed char is -32, outside
// the table.
std::uint8_t ByteAt(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

// The 8-bit modes: each byte one character; NUL and TAB are the filler, as today's pane
// shows them. The characters of the 256 bytes are found once, so that a byte costs a look-up.
template <char32_t (*CharOf)(std::uint8_t)>
void DecodeBytes(std::string_view bytes, bool, bool offsets, DecodedText& out) {
    // Each CharOf gets its own table, built on the first call; C++ initialises a local static once
    // even when threads arrive together.
    static const std::array<char32_t, 256> chars = [] {
        std::array<char32_t, 256> table{};
        for (int byte = 0; byte < 256; ++byte) {
            const auto b = static_cast<std::uint8_t>(byte);
            // The raw byte is tested before CharOf sees it, so bytes 0 and 9 give the filler
            // whatever the code page says of them.
            table[b] = b == Nul || b == Tab ? Filler : CharOf(b);
        }
        return table;
    }();
    const std::size_t first = out.Chars.size();
    out.Chars.resize(first + bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) out.Chars[first + i] = chars[ByteAt(bytes, i)];
    if (!offsets) return;
    // Offsets has its own starting size, since it is shorter than Chars if an earlier call
    // appended without offsets.
    const std::size_t firstOffset = out.Offsets.size();
    out.Offsets.resize(firstOffset + bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out.Offsets[firstOffset + i] = static_cast<std::int64_t>(i);
}

// DOS reads the filled bytes through 866 into 1251, the filler staying the filler.
char32_t DosChar(std::uint8_t byte) { return PaneCharOf1251(OemToAnsi(byte)); }

void DecodeUtf8Text(std::string_view bytes, bool atFileStart, bool offsets, DecodedText& out) {
    std::size_t at = 0;
    // Skipping the mark leaves the offsets true: EF BB BF 41 at the file's start gives one
    // character with offset 3. Elsewhere the same three bytes decode to U+FEFF.
    if (atFileStart && bytes.starts_with(Utf8ByteOrderMark)) at = Utf8ByteOrderMark.size();
    // An upper bound, as a character takes at least one byte.
    out.Chars.reserve(out.Chars.size() + bytes.size() - at);
    while (at < bytes.size()) {
        const std::uint8_t byte = ByteAt(bytes, at);
        // ASCII must be handled here, because DecodeUtf8At returns nothing for a byte below 0x80
        // and each would become a replacement character.
        std::optional<Utf8Char> decoded =
            byte < 0x80 ? std::optional<Utf8Char>(Utf8Char{byte, 1}) : DecodeUtf8At(bytes, at);
        // Each byte of a malformed sequence is one character, so none is dropped.
        if (!decoded) decoded = Utf8Char{Replacement, 1};
        // Only NUL becomes the filler; a TAB stays a TAB here, unlike in DecodeBytes.
        out.Chars.push_back(decoded->Char == Nul ? Filler : decoded->Char);
        if (offsets) out.Offsets.push_back(static_cast<std::int64_t>(at));
        at += decoded->Length;
    }
}

void DecodeUcode(std::string_view bytes, bool, bool offsets, DecodedText& out) {
    DecodeUtf16Text(bytes, offsets, out);
}

// Built by count and character, so byte 0 gives a string of length one, not an empty one.
std::optional<std::string> OneByte(std::optional<std::uint8_t> byte) {
    if (!byte) return std::nullopt;
    return std::string(1, static_cast<char>(*byte));
}

std::optional<std::string> Encode1251(char32_t c) { return OneByte(Byte1251Of(c)); }
std::optional<std::string> EncodeKoi8r(char32_t c) { return OneByte(Koi8rByteOf(c)); }
std::optional<std::string> EncodeUtf8(char32_t c) {
    // AppendUtf8 encodes whatever it is given, so surrogates and codes past the Unicode range have
    // to be turned away first.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    std::string bytes;
    AppendUtf8(bytes, c);
    return bytes;
}

// The in-file search of WIN, DOS and UCODE looks for the typed text's 1251 bytes.
constexpr ModeCodec WinCodec{.Mode = CodePageMode::Win,
                             .Caption = "WIN",
                             .Label4 = "UCODE DOS",
                             .MenuEntry = "WIN",
                             .Key = "",
                             .DecodesTextPages = false,
                             .DecodesOnOpening = true,
                             .OneBytePerChar = true,
                             .UnicodeCaseFolding = false,
                             .Decode = DecodeBytes<PaneCharOf1251>,
                             .EncodeChar = Encode1251};
constexpr ModeCodec DosCodec{.Mode = CodePageMode::Dos,
                             .Caption = "DOS",
                             .Label4 = "WIN UCODE",
                             .MenuEntry = "DOS",
                             .Key = "",
                             .DecodesTextPages = false,
                             .DecodesOnOpening = true,
                             .OneBytePerChar = true,
                             .UnicodeCaseFolding = false,
                             .Decode = DecodeBytes<DosChar>,
                             .EncodeChar = Encode1251};
// With both flags false, DecodeWholeFile and DecodeTextPage use WinCodec for this mode;
// DecodeUcode runs for a caller that calls this codec's Decode itself.
constexpr ModeCodec UcodeCodec{.Mode = CodePageMode::Ucode,
                               .Caption = "UCODE",
                               .Label4 = "DOS WIN",
                               .MenuEntry = "UCODE",
                               .Key = "",
                               .DecodesTextPages = false,
                               .DecodesOnOpening = false,
                               .OneBytePerChar = false,
                               .UnicodeCaseFolding = true,
                               .Decode = DecodeUcode,
                               .EncodeChar = Encode1251};
// Ctrl+U and Ctrl+K are free in the pane (neither navigation nor a command) and no desktop
// input method takes them, unlike Ctrl+Shift+U.
constexpr ModeCodec Utf8Codec{.Mode = CodePageMode::Utf8,
                              .Caption = "UTF-8",
                              .Label4 = "WIN DOS",
                              .MenuEntry = "UTF-8",
                              .Key = "Ctrl+U",
                              .DecodesTextPages = true,
                              .DecodesOnOpening = true,
                              .OneBytePerChar = false,
                              .UnicodeCaseFolding = true,
                              .Decode = DecodeUtf8Text,
                              .EncodeChar = EncodeUtf8};
constexpr ModeCodec Koi8rCodec{.Mode = CodePageMode::Koi8r,
                               .Caption = "KOI8-R",
                               .Label4 = "WIN DOS",
                               .MenuEntry = "KOI8-R",
                               .Key = "Ctrl+K",
                               .DecodesTextPages = true,
                               .DecodesOnOpening = true,
                               .OneBytePerChar = true,
                               .UnicodeCaseFolding = true,
                               .Decode = DecodeBytes<Koi8rToUnicode>,
                               .EncodeChar = EncodeKoi8r};

}  // namespace

const ModeCodec& CodecOf(CodePageMode mode) {
    switch (mode) {
        case CodePageMode::Win:
            return WinCodec;
        case CodePageMode::Dos:
            return DosCodec;
        case CodePageMode::Ucode:
            return UcodeCodec;
        case CodePageMode::Utf8:
            return Utf8Codec;
        case CodePageMode::Koi8r:
            return Koi8rCodec;
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler's switch warning can point out a mode added without a case.
    return WinCodec;
}

std::string_view ModeCaption(CodePageMode mode) { return CodecOf(mode).Caption; }

std::optional<CodePageMode> ModeOfCaption(std::string_view caption) {
    // Walks CodePageModes, so a mode left out of that array is not found by its caption even if
    // CodecOf knows it.
    for (const CodePageMode mode : CodePageModes)
        if (CodecOf(mode).Caption == caption) return mode;
    return std::nullopt;
}

DecodedText DecodeWholeFile(CodePageMode mode, std::string_view bytes, bool offsets) {
    // The inner CodecOf reads the mode's flag, the outer one picks the codec that really decodes.
    const ModeCodec& codec = CodecOf(CodecOf(mode).DecodesOnOpening ? mode : CodePageMode::Win);
    DecodedText text;
    codec.Decode(bytes, true, offsets, text);
    return text;
}

DecodedText DecodeTextPage(CodePageMode mode, std::string_view bytes, std::int64_t offset,
                           bool offsets) {
    const ModeCodec& codec = CodecOf(CodecOf(mode).DecodesTextPages ? mode : CodePageMode::Win);
    DecodedText text;
    // Only a page at offset 0 may drop a byte-order mark. The offsets returned are relative to
    // `bytes`, not to the file.
    codec.Decode(bytes, offset == 0, offsets, text);
    return text;
}

int PageContextBytes(CodePageMode mode) {
    const ModeCodec& codec = CodecOf(mode);
    // A UTF-8 sequence has at most four bytes, so one starting on the page's last byte needs three
    // more, and one reaching into the page starts at most three bytes before it.
    return codec.DecodesTextPages && !codec.OneBytePerChar ? 3 : 0;
}

DecodedText DecodePageChars(CodePageMode mode, std::string_view before, std::string_view page,
                            std::string_view after, std::int64_t offset) {
    std::string bytes;
    bytes.reserve(before.size() + page.size() + after.size());
    ((bytes += before) += page) += after;
    // The page's bounds within the joined bytes. offset - start is the file offset of the first
    // joined byte; it is 0 for a page at offset 2 with two bytes before it, so a byte-order mark
    // is recognised even when the page cuts it.
    const auto start = static_cast<std::int64_t>(before.size());
    const auto end = start + static_cast<std::int64_t>(page.size());
    // Decoding a few bytes early finds the same characters from the page's start on: a lead
    // byte is never a continuation byte, so no sequence begun before is taken for one here.
    const DecodedText all = DecodeTextPage(mode, bytes, offset - start, true);
    DecodedText shown;
    for (std::size_t i = 0; i < all.Chars.size(); ++i) {
        // Say the page at offset 100 holds 82 AC 41 and the three bytes before it end in E2. The
        // character begun at E2 has offset 2, below start 3, and is dropped; the 41 has offset 5
        // and is kept as 100 - 3 + 5 = 102.
        if (all.Offsets[i] < start || all.Offsets[i] >= end) continue;
        shown.Chars.push_back(all.Chars[i]);
        shown.Offsets.push_back(offset - start + all.Offsets[i]);
    }
    return shown;
}

std::string WholeFileText(CodePageMode mode, const std::uint8_t* bytes, std::int64_t count) {
    return To1251(DecodeWholeFile(mode, BytesView(bytes, count)).Chars);
}

// The offset serves only to tell whether the bytes begin the file; no offsets are collected.
std::string TextPageText(CodePageMode mode, const std::uint8_t* bytes, std::int64_t count,
                         std::int64_t offset) {
    return To1251(DecodeTextPage(mode, BytesView(bytes, count), offset).Chars);
}

}  // namespace sorvel
