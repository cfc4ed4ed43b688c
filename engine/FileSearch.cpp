#include "FileSearch.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "FileAccess.h"
#include "FileSearchPattern.h"

namespace sorvel {
namespace {

// Reads land so that a buffer address and its file offset agree modulo a page: the kernel's
// copy from the page cache then runs page to page, which measured clearly faster.
constexpr std::size_t PageBytes = 4096;

std::size_t AlignUp(std::size_t value, std::size_t unit) {
    return (value + unit - 1) / unit * unit;
}

class AlignedBuffer {
public:
    explicit AlignedBuffer(std::size_t size)
        : data_(new (std::align_val_t(PageBytes)) std::uint8_t[size]()) {}
    ~AlignedBuffer() { ::operator delete[](data_, std::align_val_t(PageBytes)); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    std::uint8_t* Data() const { return data_; }

private:
    std::uint8_t* data_;
};

bool Has(ScanKernel kernel) {
    const auto kernels = AvailableScanKernels();
    return std::find(kernels.begin(), kernels.end(), kernel) != kernels.end();
}

}  // namespace

RegionFinder FinderFor(ScanKernel kernel) {
#if defined(__x86_64__)
    if (kernel == ScanKernel::Avx2 && Has(ScanKernel::Avx2)) return FindInRegionAvx2;
    if (kernel != ScanKernel::Plain) return FindInRegionSse2;
#endif
    (void)kernel;
    return FindInRegionPlain;
}

std::vector<ScanKernel> AvailableScanKernels() {
    std::vector<ScanKernel> kernels{ScanKernel::Plain};
#if defined(__x86_64__)
    kernels.push_back(ScanKernel::Sse2);
    if (__builtin_cpu_supports("avx2")) kernels.push_back(ScanKernel::Avx2);
#endif
    return kernels;
}

const char* ScanKernelName(ScanKernel kernel) {
    switch (kernel) {
        case ScanKernel::Plain:
            return "plain";
        case ScanKernel::Sse2:
            return "sse2";
        case ScanKernel::Avx2:
            return "avx2";
    }
    return "?";
}

FileSearchOptions FastSearchOptions(std::function<void()> processEvents) {
    FileSearchOptions options;
    options.Kernel = AvailableScanKernels().back();
    options.ProcessEvents = std::move(processEvents);
    return options;
}

std::int64_t FindInSource(const ByteReader& read, std::int64_t size, std::string_view pattern,
                          std::int64_t startOffset, const CaseTables& tables,
                          const FileSearchOptions& options) {
    const auto n = static_cast<std::int64_t>(pattern.size());
    std::int64_t offset = std::max<std::int64_t>(startOffset, 0);
    if (n == 0 || offset >= size || n > size - offset) return -1;

    const PreparedPattern prepared = PreparePattern(pattern, tables);
    const RegionFinder find = FinderFor(options.Kernel);
    const std::size_t readBytes = std::max<std::size_t>(options.ReadBytes, 1);
    // The last n - 1 bytes of each region are kept in front of the next read, so an
    // occurrence across a read boundary is found whole, at its true offset.
    const std::size_t carryRoom = AlignUp(static_cast<std::size_t>(n - 1), PageBytes);
    const std::size_t areaBytes =
        static_cast<std::size_t>(std::min(static_cast<std::int64_t>(readBytes),
                                          size - offset + static_cast<std::int64_t>(PageBytes)));
    AlignedBuffer buffer(carryRoom + areaBytes + KernelSlack);
    std::uint8_t* const area = buffer.Data() + carryRoom;

    const std::uint8_t* regionEnd = area;
    std::size_t carry = 0;
    std::size_t sinceEvents = 0;
    while (offset < size) {
        const auto inRead = static_cast<std::size_t>(offset % static_cast<std::int64_t>(readBytes));
        const auto want = static_cast<std::size_t>(
            std::min(static_cast<std::int64_t>(readBytes - inRead), size - offset));
        std::uint8_t* const into = area + inRead % PageBytes;
        std::memmove(into - carry, regionEnd - carry, carry);
        const std::size_t got = read(offset, into, want);
        if (got == 0) return -1;
        sinceEvents += got;
        if (sinceEvents >= SearchEventBytes) {
            sinceEvents %= SearchEventBytes;  // reads larger than that: once a read
            if (options.ProcessEvents) options.ProcessEvents();
        }
        const std::ptrdiff_t at = find(prepared, into - carry, carry + got);
        if (at >= 0) return offset - static_cast<std::int64_t>(carry) + at;
        carry = std::min(static_cast<std::size_t>(n - 1), carry + got);
        regionEnd = into + got;
        offset += static_cast<std::int64_t>(got);
    }
    return -1;
}

std::int64_t SearchFile(
    const std::string& path, std::string_view pattern,
    const std::function<std::int64_t(const ByteReader&, std::int64_t)>& search) {
    if (path.empty() || pattern.empty()) return -1;
    const std::int64_t size = GetFileSize64(path);
    if (size <= 0) return -1;
    const ReadOnlyFile file(path);
    const ByteReader read = [&file](std::int64_t offset, void* buffer, std::size_t count) {
        return file.ReadAt(offset, buffer, count);
    };
    return search(read, size);
}

std::int64_t FindInFile(const std::string& path, std::string_view pattern, std::int64_t startOffset,
                        const CaseTables& tables, const FileSearchOptions& options) {
    return SearchFile(path, pattern, [&](const ByteReader& read, std::int64_t size) {
        return FindInSource(read, size, pattern, startOffset, tables, options);
    });
}

}  // namespace sorvel
