#pragma once
// The text search in the form the older tests, fuzz targets and benches call it: a text and
// its case tables, forwards from a start, the offset or -1. The engine itself takes a
// SearchPattern and answers with a SearchHit (search/FileSearch.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "search/FileSearch.h"
#include "search/FileSearchScan.h"

namespace sorvel {

// The first occurrence of `pattern` (each byte in its Upper or Lower form) in the file at
// `path` at or after `startOffset`, or -1.
std::int64_t FindInFile(const std::string& path, std::string_view pattern, std::int64_t startOffset,
                        const CaseTables& tables, const FileSearchOptions& options);

// The same over any byte source, with the given settings.
std::int64_t FindInSourceWith(const ByteReader& read, std::int64_t size, std::string_view pattern,
                              std::int64_t startOffset, const CaseTables& tables,
                              const FileSearchOptions& options, const ScanSettings& settings);

}  // namespace sorvel
