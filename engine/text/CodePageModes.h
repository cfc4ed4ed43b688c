#pragma once
// The code page modes as Label3 names them, and the text each mode makes of a file's bytes.
// WIN, DOS and UCODE act on the whole-file view only; UTF-8 and KOI8-R also on text pages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel {

enum class CodePageMode { Win, Dos, Ucode, Utf8, Koi8r };

// Every mode, in the order the code page menu lists them.
inline constexpr CodePageMode CodePageModes[] = {CodePageMode::Win, CodePageMode::Dos,
                                                 CodePageMode::Ucode, CodePageMode::Utf8,
                                                 CodePageMode::Koi8r};

// Label3's caption for a mode: "WIN", "DOS", "UCODE", "UTF-8" or "KOI8-R".
std::string_view ModeCaption(CodePageMode mode);
// The mode a caption names (whole-string, case-sensitive), or nothing.
std::optional<CodePageMode> ModeOfCaption(std::string_view caption);
// The mode Label3's caption holds; any other caption reads as WIN, which converts nothing.
CodePageMode ActiveMode(std::string_view label3Caption);

// The whole-file view's text of a file's bytes in a mode: NUL and TAB as FillerChar; DOS and
// KOI8-R converted byte for byte; UTF-8 decoded, a leading byte-order mark skipped; WIN and
// UCODE as read (UCODE is decoded by the code page button, never on opening).
std::string WholeFileText(CodePageMode mode, const std::uint8_t* bytes, std::int64_t count);

// A text page's text for the bytes read at `offset`: UTF-8 and KOI8-R as in the whole-file
// view (a byte-order mark is skipped only at the file's start; each byte of a sequence that
// the page's start or end cuts reads '?'); every other mode shows the bytes unconverted.
std::string TextPageText(CodePageMode mode, const std::uint8_t* bytes, std::int64_t count,
                         std::int64_t offset);

}  // namespace sorvel
