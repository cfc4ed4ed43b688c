#pragma once
// The in-file search: the first occurrence of a text in a file's bytes at or after a start
// offset, each byte matching the upper-case or the lower-case form of its pattern character.
//
// Result contract, the same for every scan kernel: the smallest offset a >= startOffset with
// a + n <= the file's size (taken once, at the start) such that for every k < n the byte at
// a + k equals Upper[pattern[k]] or Lower[pattern[k]]; -1 when there is none. An empty path,
// an empty pattern, a missing or empty file give -1 without opening anything; a file that
// cannot be opened or read throws FileError. Offsets are 64-bit, patterns of any length.
// The file is read, never mapped, and closed on every path out of the scan.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CodePages.h"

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

// The ways to scan a buffer; all give the same result. Plain is portable C++.
enum class ScanKernel { Plain, Sse2, Avx2 };

// The kernels this build and processor can run, Plain first; the fastest one is last.
std::vector<ScanKernel> AvailableScanKernels();
const char* ScanKernelName(ScanKernel kernel);

// Bytes read between two calls of the pending-events callback (101 blocks of 8192 bytes).
inline constexpr std::size_t SearchEventBytes = std::size_t{101} * 8192;
// Bytes of one read: large enough that the calls cost nothing, small enough that the
// bytes just read are still in the processor's cache when they are scanned.
inline constexpr std::size_t SearchReadBytes = std::size_t{256} * 1024;

// Where the bytes come from: reads up to `count` bytes at `offset`, may deliver fewer.
using ByteReader = std::function<std::size_t(std::int64_t offset, void* buffer, std::size_t count)>;
// A reader over bytes in memory (which must outlive it), for searching without a file.
ByteReader MemoryReader(const std::string& data);

struct FileSearchOptions {
    ScanKernel Kernel = ScanKernel::Plain;
    // Size of one read; any value from 1 works (tests use small ones to cross many reads).
    std::size_t ReadBytes = SearchReadBytes;
    // From this many bytes to scan, a second thread reads and scans the second half (the
    // events stay on the caller's thread); tests set it low to split small searches.
    std::int64_t SplitFrom = std::int64_t{8} << 20;
    // Called after every SearchEventBytes bytes read; may run any command of the window.
    std::function<void()> ProcessEvents;
};

// The options with the fastest kernel and the given events callback.
FileSearchOptions FastSearchOptions(std::function<void()> processEvents = {});

// The search on the file at `path`. Before its first read it has taken what it needs of
// the path, the pattern, the tables and the file's size, so the events callback may change
// anything the caller holds.
std::int64_t FindInFile(const std::string& path, std::string_view pattern, std::int64_t startOffset,
                        const CaseTables& tables, const FileSearchOptions& options);

// The same search over any byte source of the given size (fuzzing and tests).
std::int64_t FindInSource(const ByteReader& read, std::int64_t size, std::string_view pattern,
                          std::int64_t startOffset, const CaseTables& tables,
                          const FileSearchOptions& options);

// The reference: the byte-by-byte scan with two tables, in overlapping 8192-byte blocks
// (larger for a pattern that would not fit one). Slow; tests compare the kernels with it.
std::int64_t FindInFileReference(const std::string& path, std::string_view pattern,
                                 std::int64_t startOffset, const CaseTables& tables,
                                 const std::function<void()>& processEvents = {});
std::int64_t FindInSourceReference(const ByteReader& read, std::int64_t size,
                                   std::string_view pattern, std::int64_t startOffset,
                                   const CaseTables& tables,
                                   const std::function<void()>& processEvents = {});

}  // namespace sorvel
