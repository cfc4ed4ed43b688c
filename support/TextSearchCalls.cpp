/*
 * Turns a text and its case tables into a SearchPattern, runs the engine's search forwards from
 * the start offset and hands back only the hit's Offset; options and settings pass through
 * unchanged.
 */
#include "TextSearchCalls.h"

namespace sorvel {

std::int64_t FindInFile(const std::string& path, std::string_view pattern, std::int64_t startOffset,
                        const CaseTables& tables, const FileSearchOptions& options) {
    return SearchInFile(path, SearchPattern::Text(pattern, tables), SearchDirection::Forward,
                        startOffset, options)
        .Offset;
}

// Here the caller supplies the bytes, their size and the scan settings, so a test can fix the
// kernel or thread count.
std::int64_t FindInSourceWith(const ByteReader& read, std::int64_t size, std::string_view pattern,
                              std::int64_t startOffset, const CaseTables& tables,
                              const FileSearchOptions& options, const ScanSettings& settings) {
    return SearchInSourceWith(read, size, SearchPattern::Text(pattern, tables),
                              SearchDirection::Forward, startOffset, options, settings)
        .Offset;
}

}  // namespace sorvel
