#pragma once
// The encoding a file's bytes are likely in: a byte-order mark, then valid UTF-8, then
// uchardet among Windows-1251, DOS 866, KOI8-R and UTF-16, from the first DetectBytes.
// Safe for concurrent use.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/CodePageModes.h"

namespace sorvel {

inline constexpr std::int64_t DetectBytes = std::int64_t{64} * 1024;

enum class FoundEncoding { Ascii, Utf8, Ucode, Win, Dos, Koi8r, Binary };

// "ASCII", "UTF-8", "UCODE", "WIN", "DOS", "KOI8-R" or "binary".
std::string_view FoundEncodingName(FoundEncoding encoding);
// The mode that reads the encoding; nothing for ASCII (every mode reads it) and binary.
std::optional<CodePageMode> ModeOfEncoding(FoundEncoding encoding);

// The encoding of a file's first bytes; `whole` when they are the whole file (else a
// character cut at their end is no fault of the UTF-8).
FoundEncoding DetectEncoding(std::string_view bytes, bool whole);
// The encoding of the file at `path`, from its first DetectBytes. Throws FileError.
FoundEncoding DetectFileEncoding(const std::string& path);

}  // namespace sorvel
