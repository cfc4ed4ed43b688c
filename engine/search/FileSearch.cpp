#include "search/FileSearch.h"

#include <algorithm>

#include "files/FileAccess.h"
#include "search/FileSearchScan.h"
#include "search/FileSearchSplit.h"
#include "text/ViewText.h"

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
    // Measured as the view measures it: a procfs file's bytes are searched too.
    const std::int64_t size = GetContentSize64(path, WholeFileLimit - 1);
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

SearchHit SearchInSourceWith(const ByteReader& read, std::int64_t size,
                             const SearchPattern& pattern, SearchDirection direction,
                             std::int64_t from, const FileSearchOptions& options,
                             const ScanSettings& settings) {
    const auto n = static_cast<std::int64_t>(pattern.Length());
    const bool backward = direction == SearchDirection::Backward;
    // The bytes an occurrence may lie in: from the start on, or up to n - 1 past `from`.
    const std::int64_t first = backward ? 0 : std::max<std::int64_t>(from, 0);
    // Up to n - 1 past `from`, as a distance: `from` may lie within n of 2^63.
    const std::int64_t last =
        backward && from < size && size - std::max<std::int64_t>(from, 0) > n - 1
            ? std::max<std::int64_t>(from, 0) + n - 1
            : size;
    if (n == 0 || first >= std::min(last, size) || n > std::min(last, size) - first) return {};
    const std::int64_t end = std::min(last, size);
    if (std::count(pattern.Any.begin(), pattern.Any.end(), true) == n)
        return {backward ? end - n : first};  // any bytes at all: nothing to read
    const PreparedPattern prepared = PreparePattern(pattern);
    const RegionFinder find = settings.Finder ? settings.Finder : FinderFor(settings.Kernel);
    return RunScan({read, prepared, find, first, end, backward}, options, settings);
}

SearchHit SearchInSource(const ByteReader& read, std::int64_t size, const SearchPattern& pattern,
                         SearchDirection direction, std::int64_t from,
                         const FileSearchOptions& options) {
    return SearchInSourceWith(read, size, pattern, direction, from, options, ScanSettings{});
}

}  // namespace sorvel
