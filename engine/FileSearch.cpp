/*
 * Runs a search over a file's bytes: FindInFile wraps FindInSource in a callback, and SearchFile
 * checks the size, opens the file and gives that callback a reader.
 */
#include "FileSearch.h"

#include "FileAccess.h"

namespace sorvel {

FileSearchOptions FastSearchOptions(std::function<void()> processEvents) {
    FileSearchOptions options;
    options.ProcessEvents = std::move(processEvents);
    return options;
}

std::int64_t SearchFile(
    const std::string& path,
    const std::function<std::int64_t(const ByteReader&, std::int64_t)>& search) {
    if (path.empty()) return -1;
    const std::int64_t size = GetFileSize64(path);
    if (size <= 0) return -1;
    const ReadOnlyFile file(path);
    // Holds a reference to the local file, so the search must not keep the reader after it
    // returns.
    const ByteReader read = [&file](std::int64_t offset, void* buffer, std::size_t count) {
        return file.ReadAt(offset, buffer, count);
    };
    return search(read, size);
}

std::int64_t FindInFile(const std::string& path, std::string_view pattern, std::int64_t startOffset,
                        const CaseTables& tables, const FileSearchOptions& options) {
    if (pattern.empty()) return -1;
    return SearchFile(path, [&](const ByteReader& read, std::int64_t size) {
        return FindInSource(read, size, pattern, startOffset, tables, options);
    });
}

}  // namespace sorvel
