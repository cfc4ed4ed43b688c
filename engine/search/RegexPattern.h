#pragma once
// The regular-expression search: a pattern typed in the search field, compiled for the
// code page mode the file is read in, and found in the file's bytes as grep finds it.
//
// Semantics: a match lies within one line (it never holds an LF; '.', negated classes and
// \s take no LF), ^ and $ match at line starts and ends, and the length is Perl's
// leftmost-first choice. Forwards, the hit is the first byte at or after the start where a
// match begins; backwards, the last byte before the limit where one begins. Case is ignored:
// in WIN, DOS, UCODE and KOI8-R for the Latin letters and the Cyrillic letters of the mode's
// encoding, in UTF-8 for every letter Unicode gives two cases (with \w, \b and the classes
// taking Unicode's letters and digits).
//
// Two engines: Vectorscan scans the bytes, in streams across reads, and tells where matches
// end; PCRE2 then reads the line of the first (backwards: the last) such end and finds the
// match's start and leftmost-first length there. Vectorscan refuses what cannot be scanned
// in linear time (backreferences, lookaround), so every pattern taken is found at the speed
// of the scan. A line is read for the check at most MatchReach bytes either side of the
// match's end; a longer line is checked in that window, as if it began and ended there.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "search/FileSearch.h"
#include "text/CodePageModes.h"

namespace sorvel {

// Bytes either side of a match's end that its check reads of the line (each thread holds
// about three times this, so that eight stay well within the search's memory).
inline constexpr std::int64_t MatchReach = std::int64_t{256} << 10;

class RegexScratch;
struct RegexCompile;

// A compiled pattern: shared, read-only, used by several threads at once (each with a
// scratch of its own).
class RegexPattern {
public:
    ~RegexPattern();
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    bool Utf8() const { return utf8_; }

    struct LineMatch {
        std::int64_t Start = -1;  // in the subject; -1: none
        std::int64_t Length = 0;
        bool Found() const { return Start >= 0; }
    };
    // The leftmost-first match in `line` (one line, no LF) that begins at or after `from`;
    // `cutStart` / `cutEnd`: the subject is a window of a longer line, whose start / end ^
    // and $ do not match. Backwards: the match that begins last, before `before`.
    LineMatch FirstInLine(RegexScratch& scratch, std::string_view line, std::size_t from,
                          bool cutStart = false, bool cutEnd = false) const;
    LineMatch LastInLine(RegexScratch& scratch, std::string_view line, std::size_t from,
                         std::size_t before, bool cutStart = false, bool cutEnd = false) const;

    // The compiled forms, for the scan (RegexScan.cpp) and the scratch.
    struct Engines;
    const Engines& Internals() const { return *engines_; }

private:
    friend RegexCompile CompileRegex(CodePageMode mode, std::string_view text1251);
    // PCRE2's first match from `from` with the given match options.
    LineMatch Match(RegexScratch& scratch, std::string_view line, std::size_t from,
                    std::uint32_t options) const;
    // UTF-8: an empty match at a byte that begins no well-formed character.
    bool EmptyAtMalformed(std::string_view line, const LineMatch& match) const;
    RegexPattern() = default;
    std::unique_ptr<Engines> engines_;
    bool utf8_ = false;
};

// One thread's working memory for a pattern: Vectorscan's scratch and PCRE2's match data.
class RegexScratch {
public:
    explicit RegexScratch(const RegexPattern& pattern);
    ~RegexScratch();
    RegexScratch(const RegexScratch&) = delete;
    RegexScratch& operator=(const RegexScratch&) = delete;
    struct Parts;
    Parts& Get() const { return *parts_; }

private:
    std::unique_ptr<Parts> parts_;
};

// A pattern, or else a one-line reason for refusing the text, in Russian.
struct RegexCompile {
    std::shared_ptr<const RegexPattern> Pattern;
    std::string Refusal;
};

// The pattern typed in the search field (its Windows-1251 bytes) for the mode the file is
// read in. Refused before any scan: a malformed pattern, a construct Vectorscan does not
// take, a character the mode's encoding lacks, a pattern whose automaton would be too large.
RegexCompile CompileRegex(CodePageMode mode, std::string_view text1251);

// The regular-expression scan, with the same threads, events, progress and stop as the
// text search: forwards, the first match that begins at or after `from`; backwards, the last
// one that begins before `from`.
SearchHit SearchRegexInFile(const std::string& path, const RegexPattern& pattern,
                            SearchDirection direction, std::int64_t from,
                            const FileSearchOptions& options);
SearchHit SearchRegexInSource(const ByteReader& read, std::int64_t size,
                              const RegexPattern& pattern, SearchDirection direction,
                              std::int64_t from, const FileSearchOptions& options);

// The length of the leftmost-first match that begins at `offset` (a hit of the scan), read
// from the source's line there; 0 when none begins there.
std::int64_t RegexMatchLength(const ByteReader& read, std::int64_t size,
                              const RegexPattern& pattern, std::int64_t offset);
std::int64_t RegexMatchLengthInFile(const std::string& path, const RegexPattern& pattern,
                                    std::int64_t offset);

}  // namespace sorvel
