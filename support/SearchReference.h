#pragma once
// What the in-file search is held against in tests, fuzz targets and benches: a reader of
// bytes in memory, the plain byte-by-byte scan it replaced, and the definition of a match
// written as a loop. Not part of the viewer.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "TextSearchCalls.h"
#include "search/FileSearch.h"

namespace sorvel {

// A reader over bytes in memory (which must outlive it), for searching without a file.
ByteReader MemoryReader(const std::string& data);

// The definition itself: the smallest offset from the start (at least 0) where every byte
// is one of its pattern character's two forms, or -1.
std::int64_t FirstMatchByDefinition(std::string_view data, std::string_view pattern,
                                    std::int64_t start, const CaseTables& tables);

// The same for any pattern, wildcards included, and backwards: the largest offset below
// `before` where the pattern matches, or -1.
bool MatchesAt(std::string_view data, const SearchPattern& pattern, std::int64_t at);
std::int64_t FirstMatchByDefinition(std::string_view data, const SearchPattern& pattern,
                                    std::int64_t start);
std::int64_t LastMatchByDefinition(std::string_view data, const SearchPattern& pattern,
                                   std::int64_t before);

// The reference: the byte-by-byte scan with two tables, in overlapping 8192-byte blocks
// (larger for a pattern that would not fit one). Slow; the kernels must agree with it.
std::int64_t FindInFileReference(const std::string& path, std::string_view pattern,
                                 std::int64_t startOffset, const CaseTables& tables,
                                 const std::function<void()>& processEvents = {});
std::int64_t FindInSourceReference(const ByteReader& read, std::int64_t size,
                                   std::string_view pattern, std::int64_t startOffset,
                                   const CaseTables& tables,
                                   const std::function<void()>& processEvents = {});

}  // namespace sorvel
