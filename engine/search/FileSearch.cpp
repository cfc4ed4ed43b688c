/*
 * Finds the nearest occurrence of one or several patterns in a file or byte source. The entry
 * points for files open the source through SearchFile, those for one pattern pass a list of one,
 * and all of them end in SearchAnyInSourceWith. That function drops patterns that cannot fit,
 * answers those made of wildcards alone by arithmetic, and gives the rest to RunScan in a single
 * pass. It then maps the hit back to the caller's index and returns the nearer of the two results.
 */
#include "search/FileSearch.h"

#include <algorithm>
#include <vector>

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
        // The cast maps bytes from 0x80 up to indexes 128 to 255; a signed char would index before
        // the table.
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
        // A mask shorter than the bytes leaves the remaining positions exact. Any stays empty
        // until the first wildcard, as empty means there is none: bytes 4D 00 90 with mask FF 00
        // FF give {false, true, false}.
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
    // Holds the file by reference, so the reader must not be kept after `search` returns.
    const ByteReader read = [&file](std::int64_t offset, void* buffer, std::size_t count) {
        return file.ReadAt(offset, buffer, count);
    };
    return search(read, size);
}

SearchHit SearchInFile(const std::string& path, const SearchPattern& pattern,
                       SearchDirection direction, std::int64_t from,
                       const FileSearchOptions& options) {
    return SearchAnyInFile(path, {&pattern, 1}, direction, from, options);
}

SearchHit SearchAnyInFile(const std::string& path, std::span<const SearchPattern> patterns,
                          SearchDirection direction, std::int64_t from,
                          const FileSearchOptions& options) {
    // Also true of an empty list, so neither case touches the file, not even to report that it is
    // missing.
    if (std::all_of(patterns.begin(), patterns.end(),
                    [](const SearchPattern& pattern) { return pattern.Length() == 0; }))
        return {};
    return SearchFile(path, [&](const ByteReader& read, std::int64_t size) {
        return SearchAnyInSource(read, size, patterns, direction, from, options);
    });
}

SearchHit SearchInSourceWith(const ByteReader& read, std::int64_t size,
                             const SearchPattern& pattern, SearchDirection direction,
                             std::int64_t from, const FileSearchOptions& options,
                             const ScanSettings& settings) {
    return SearchAnyInSourceWith(read, size, {&pattern, 1}, direction, from, options, settings);
}

SearchHit SearchAnyInSourceWith(const ByteReader& read, std::int64_t size,
                                std::span<const SearchPattern> patterns, SearchDirection direction,
                                std::int64_t from, const FileSearchOptions& options,
                                const ScanSettings& settings) {
    const bool backward = direction == SearchDirection::Backward;
    // An occurrence may start in [first, startsBelow). Forwards a negative `from` counts as 0;
    // backwards `from` is held within 0 and the size, and `from` itself is excluded.
    const std::int64_t first = backward ? 0 : std::max<std::int64_t>(from, 0);
    const std::int64_t startsBelow = backward ? std::clamp<std::int64_t>(from, 0, size) : size;
    // Whether `a` is the better hit: any hit beats none, then the one nearer in the search
    // direction wins, and at one offset the lower index.
    const auto nearer = [backward](const SearchHit& a, const SearchHit& b) {
        if (!b.Found()) return a.Found();
        if (!a.Found() || a.Offset == b.Offset) return a.Found() && a.Pattern < b.Pattern;
        return backward ? a.Offset > b.Offset : a.Offset < b.Offset;
    };
    SearchHit wildcards;  // the nearest of the patterns of wildcards only: nothing to read
    std::vector<std::size_t> scanned;  // the others that fit, by their index
    std::int64_t longest = 0;
    for (std::size_t k = 0; k < patterns.size(); ++k) {
        const auto n = static_cast<std::int64_t>(patterns[k].Length());
        // Compared by difference, as first + n could overflow for a `from` near 2^63. A `from` at
        // or past the end drops every pattern here.
        if (n == 0 || n > size - first || startsBelow <= first) continue;  // no start fits
        if (std::count(patterns[k].Any.begin(), patterns[k].Any.end(), true) == n) {
            // Wildcards alone match wherever they fit. Backwards from 100 in 100 bytes, 4 of them
            // start at min(99, 96) = 96; forwards they start at `first`.
            const SearchHit at{backward ? std::min(startsBelow - 1, size - n) : first, false, k};
            if (nearer(at, wildcards)) wildcards = at;
            continue;
        }
        scanned.push_back(k);
        longest = std::max(longest, n);
    }
    // No byte is read in this case, so no events run and no stop is noticed.
    if (scanned.empty()) return wildcards;
    // The bytes an occurrence may lie in: from the start on, or up to n - 1 past `from` (n:
    // the longest pattern's length), as a distance: `from` may lie within n of 2^63.
    const std::int64_t last =
        backward && size - startsBelow > longest - 1 ? startsBelow + longest - 1 : size;
    std::vector<PreparedPattern> prepared;
    prepared.reserve(scanned.size());
    for (const std::size_t k : scanned) prepared.push_back(PreparePattern(patterns[k]));
    const RegionFinder find = settings.Finder ? settings.Finder : FinderFor(settings.Kernel);
    ScanJob job{read, prepared, find, first, last, backward};
    // `last` alone is too loose for the shorter patterns. Backwards from 100 with a longest
    // pattern of 5, the region runs to 104, where a pattern of 2 would also fit at 101, which is
    // not before `from`.
    job.StartsBelow = startsBelow;
    SearchHit hit = RunScan(job, options, settings);
    // A stopped scan may have missed a nearer occurrence, so the wildcard hit is not offered in
    // its place.
    if (hit.Stopped) return hit;
    // RunScan counts within `prepared`, which follows `scanned`: with patterns 2 and 3 scanned,
    // its index 1 is the caller's 3.
    hit.Pattern = hit.Found() ? scanned[hit.Pattern] : 0;
    return nearer(wildcards, hit) ? wildcards : hit;
}

SearchHit SearchInSource(const ByteReader& read, std::int64_t size, const SearchPattern& pattern,
                         SearchDirection direction, std::int64_t from,
                         const FileSearchOptions& options) {
    return SearchInSourceWith(read, size, pattern, direction, from, options, ScanSettings{});
}

SearchHit SearchAnyInSource(const ByteReader& read, std::int64_t size,
                            std::span<const SearchPattern> patterns, SearchDirection direction,
                            std::int64_t from, const FileSearchOptions& options) {
    return SearchAnyInSourceWith(read, size, patterns, direction, from, options, ScanSettings{});
}

}  // namespace sorvel
