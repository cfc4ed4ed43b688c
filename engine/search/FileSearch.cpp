#include "search/FileSearch.h"

#include "files/FileAccess.h"

namespace sorvel {

FileSearchOptions FastSearchOptions(std::function<void()> processEvents) {
    FileSearchOptions options;
    options.ProcessEvents = std::move(processEvents);
    return options;
}

SearchPattern SearchPattern::Text(std::string_view text, const CaseTables& tables) {
    SearchPattern pattern;
    for (const char c : text) {
        pattern.Upper.push_back(tables.Upper[static_cast<std::uint8_t>(c)]);
        pattern.Lower.push_back(tables.Lower[static_cast<std::uint8_t>(c)]);
    }
    return pattern;
}

SearchPattern SearchPattern::Bytes(const BytePattern& bytes) {
    SearchPattern pattern;
    pattern.Upper.assign(bytes.Bytes.begin(), bytes.Bytes.end());
    pattern.Lower = pattern.Upper;
    for (std::size_t k = 0; k < bytes.Bytes.size(); ++k) {
        const bool any = k < bytes.Mask.size() && bytes.Mask[k] == '\0';
        if (any && pattern.Any.empty()) pattern.Any.resize(bytes.Bytes.size());
        if (any) pattern.Any[k] = true;
    }
    return pattern;
}

SearchHit SearchFile(const std::string& path,
                     const std::function<SearchHit(const ByteReader&, std::int64_t)>& search) {
    if (path.empty()) return {};
    const std::int64_t size = GetFileSize64(path);
    if (size <= 0) return {};
    const ReadOnlyFile file(path);
    const ByteReader read = [&file](std::int64_t offset, void* buffer, std::size_t count) {
        return file.ReadAt(offset, buffer, count);
    };
    return search(read, size);
}

SearchHit SearchInFile(const std::string& path, const SearchPattern& pattern,
                       SearchDirection direction, std::int64_t from,
                       const FileSearchOptions& options) {
    if (pattern.Length() == 0) return {};
    return SearchFile(path, [&](const ByteReader& read, std::int64_t size) {
        return SearchInSource(read, size, pattern, direction, from, options);
    });
}

std::int64_t FindInFile(const std::string& path, std::string_view pattern, std::int64_t startOffset,
                        const CaseTables& tables, const FileSearchOptions& options) {
    return SearchInFile(path, SearchPattern::Text(pattern, tables), SearchDirection::Forward,
                        startOffset, options)
        .Offset;
}

}  // namespace sorvel
