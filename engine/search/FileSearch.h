#pragma once
// The in-file search: where a SearchPattern occurs in a file's bytes (or in any byte source),
// forwards or backwards, told as a SearchHit.
//
// Result contract: a pattern of n positions occurs at offset a when a + n <= the source's
// size (taken once, at the start) and for every k < n the byte at a + k is Upper[k] or
// Lower[k] of the pattern, or any byte where Any[k] is set; where Forms is given, each
// character's bytes are also one of its two forms whole. Forwards, the hit is the smallest
// such a >= `from`; backwards, the largest a < `from`. No occurrence: Offset -1. A stop
// request ends the scan with Offset -1 and Stopped set. An empty pattern, an empty path, a
// missing or empty file give -1 (an empty one is opened only to see that it gives no bytes,
// as procfs files of size 0 do); a file that cannot be opened or read throws FileError. Offsets are
// 64-bit, patterns of any length. The file is read, never mapped, and closed on every path out of
// the scan.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "text/CodePages.h"

namespace sorvel {

// The two forms each byte is matched against: Upper[c] and Lower[c] for the character c.
struct CaseTables {
    std::array<std::uint8_t, 256> Upper{};
    std::array<std::uint8_t, 256> Lower{};
};

// The ANSI code page's case forms (inline, so that only the callers need the code pages).
inline CaseTables Cp1251CaseTables() {
    CaseTables tables;
    for (int c = 0; c < 256; ++c) {
        tables.Upper[c] = CharUpper1251(static_cast<std::uint8_t>(c));
        tables.Lower[c] = CharLower1251(static_cast<std::uint8_t>(c));
    }
    return tables;
}

// Bytes read between two calls of the pending-events callback (101 blocks of 8192 bytes).
inline constexpr std::size_t SearchEventBytes = std::size_t{101} * 8192;

// Where the bytes come from: reads up to `count` bytes at `offset`, may deliver fewer, and
// may throw (FileError) to end the search. A long search calls it from several threads at
// once, each for bytes of its own.
using ByteReader = std::function<std::size_t(std::int64_t offset, void* buffer, std::size_t count)>;

// How far a scan has got, as the events callbacks see it.
struct SearchProgress {
    std::int64_t Scanned = 0;  // bytes scanned so far
    std::int64_t Total = 0;    // bytes the scan covers (from the start to the end it runs to)
    // Every byte between the scan's start and this offset has been scanned: rising from the
    // start offset in a forward scan, falling from the end in a backward one.
    std::int64_t Reached = 0;
};

struct FileSearchOptions {
    // Called on the caller's thread after every SearchEventBytes bytes scanned; may run any
    // command of the window.
    std::function<void()> ProcessEvents;
    // Called just before each ProcessEvents, with the progress up to then.
    std::function<void(const SearchProgress&)> Progress;
    // A stop requested through this token ends the scan at its next events call (after the
    // events have run), or before it starts; the scan then reports Stopped. Checked only
    // there, so it costs nothing between events.
    std::stop_token Stop;
};

// What a scan found: the offset, or -1 when there is none or the scan was stopped first.
struct SearchHit {
    std::int64_t Offset = -1;
    bool Stopped = false;     // a stop request ended the scan before it reached its end
    std::size_t Pattern = 0;  // of several patterns scanned at once, the index of the one found
    bool Found() const { return Offset >= 0; }
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// The options with the given events callback.
FileSearchOptions FastSearchOptions(std::function<void()> processEvents = {});

// Exact bytes to find, with wildcards: Mask[k] is 0xFF where the byte must be Bytes[k] and
// 0 where any byte will do.
struct BytePattern {
    std::string Bytes;
    std::string Mask;
    friend bool operator==(const BytePattern&, const BytePattern&) = default;
};

// The hexadecimal text of a byte search ("4D 5A 90 00"; spaces between bytes optional, ??
// for any byte): the pattern, or else a one-line reason for refusing the text, in Russian.
struct HexPatternParse {
    std::optional<BytePattern> Pattern;
    std::string Refusal;
};
HexPatternParse ParseHexPattern(std::string_view text);

// A character's two encoded forms, of one length, and any further forms of that length
// (UTF-8's σ, Σ and ς).
struct CharForms {
    std::string Upper;
    std::string Lower;
    std::vector<std::string> More;
};

// What a scan matches at position k of its pattern: the byte Upper[k] or Lower[k], or any
// byte where Any[k] is set (Any empty: no wildcards).
struct SearchPattern {
    std::vector<std::uint8_t> Upper;
    std::vector<std::uint8_t> Lower;
    std::vector<bool> Any;
    // Where the pairs alone also take bytes that are no form of the text (UTF-8: Р is D0 A0
    // and р D1 80, so D0 80 passes the pairs), the characters in order: an occurrence holds
    // each one's Upper or Lower whole. Empty: the pairs are exact.
    std::vector<CharForms> Forms;
    std::size_t Length() const { return Upper.size(); }
    // A text, each character in either of its two forms.
    static SearchPattern Text(std::string_view text, const CaseTables& tables);
    // Exact bytes, no case folding.
    static SearchPattern Bytes(const BytePattern& bytes);
};

enum class SearchDirection { Forward, Backward };

// The general scan: forwards, the first occurrence that begins at or after `from`;
// backwards, the last one that begins before `from`. The same kernels, threads, events,
// progress and stop either way; the result tells a stop from "none". Before its first read
// it has taken what it needs of the path, the pattern and the file's size, so the events
// callback may change anything the caller holds.
SearchHit SearchInFile(const std::string& path, const SearchPattern& pattern,
                       SearchDirection direction, std::int64_t from,
                       const FileSearchOptions& options);
SearchHit SearchInSource(const ByteReader& read, std::int64_t size, const SearchPattern& pattern,
                         SearchDirection direction, std::int64_t from,
                         const FileSearchOptions& options);

// Several patterns in one pass of reads (a typed text's forms, of different lengths): the
// nearest occurrence of any of them, as the nearest of each one's own scan would be (at one
// offset, the pattern first in the list); the hit's Pattern is its index. No pattern, or
// empty ones only: found nowhere, nothing opened.
SearchHit SearchAnyInFile(const std::string& path, std::span<const SearchPattern> patterns,
                          SearchDirection direction, std::int64_t from,
                          const FileSearchOptions& options);
SearchHit SearchAnyInSource(const ByteReader& read, std::int64_t size,
                            std::span<const SearchPattern> patterns, SearchDirection direction,
                            std::int64_t from, const FileSearchOptions& options);

// The file at `path` as a byte source: runs `search` on a reader of its bytes and its size
// (taken once, as GetContentSize64 takes it), then closes it, on every path. Nothing found
// for an empty path or a missing or empty file.
SearchHit SearchFile(const std::string& path,
                     const std::function<SearchHit(const ByteReader&, std::int64_t)>& search);

}  // namespace sorvel
