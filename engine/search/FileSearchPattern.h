#pragma once
// The in-file search's pattern, prepared once per search for the kernels: its two case
// forms per position and the positions the kernels' filters test. Internal to the search.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "search/FileSearch.h"

namespace sorvel {

// The most pattern positions a kernel tests in parallel before it verifies a candidate.
inline constexpr std::size_t MaxFilterPositions = 16;

struct PreparedPattern {
    std::size_t Length = 0;
    std::vector<std::uint8_t> Upper;  // Upper[k], Lower[k]: the two forms of character k
    std::vector<std::uint8_t> Lower;
    // The two positions of the first filter: the rarest bytes, so that random data
    // rarely passes both.
    std::size_t First = 0;
    std::size_t Second = 0;
    // More positions, tested one by one on the rare chunks that pass the first filter; they
    // keep a pattern of frequent bytes from turning every byte into a verification.
    std::vector<std::size_t> Narrow;
    // The filter tests every position: what passes it is a match.
    bool FilterCoversAll = false;
    // Every filter position's two forms differ in at most one bit b, so a byte x is either
    // form exactly when (x | OrBits[k]) == Value[k], with OrBits[k] = b: one compare, not two.
    bool FilterMasked = false;
    // Every position has the same two forms (a run of one character).
    bool IsRun = false;
    // Some positions take any byte: AnyBytes[k] is 0xFF there and 0 elsewhere. The filter
    // never tests them.
    bool HasWildcards = false;
    std::vector<std::uint8_t> AnyBytes;
    std::vector<std::uint8_t> OrBits;
    std::vector<std::uint8_t> Value;
    // As in SearchPattern: what a match of the pairs must also hold to be an occurrence.
    std::vector<CharForms> Forms;
};

// Whether the Length bytes at `at` hold every character's Upper or Lower form whole.
bool HoldsForms(const PreparedPattern& pattern, const std::uint8_t* at);

// For a pattern with at least one position that is not a wildcard.
PreparedPattern PreparePattern(const SearchPattern& pattern);
// A text's pattern, as SearchPattern::Text makes it.
PreparedPattern PreparePattern(std::string_view pattern, const CaseTables& tables);

}  // namespace sorvel
