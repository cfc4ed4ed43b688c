// The in-file search's throughput: each kernel in memory, and the whole search (in one
// thread, and split across two) on a page-cached file (2 GiB by default; SORVEL_BENCH_MIB sets the
// size) beside a plain read of the same file. The files are made in a fresh temporary folder and
// removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "FileAccess.h"
#include "FileSearch.h"
#include "FileSearchPattern.h"
#include "FileSearchScan.h"

namespace sorvel {
namespace {

constexpr std::string_view Needle = "SorvelNeedle";  // 12 bytes
constexpr std::size_t FrequentRun = 10;              // spaces before each line break

std::int64_t BenchBytes() {
    const char* mib = std::getenv("SORVEL_BENCH_MIB");
    return (mib != nullptr ? std::atoll(mib) : 2048) * 1024 * 1024;
}

// Random bytes, or lines of ten spaces: a text where almost every byte is a space.
// A chunk holds whole lines, so chunks follow each other without a longer run of spaces.
std::vector<std::uint8_t> Chunk(bool frequent, std::mt19937_64& rng) {
    std::vector<std::uint8_t> chunk(frequent ? (FrequentRun + 1) << 16 : 1 << 20);
    if (frequent) {
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = i % (FrequentRun + 1) == FrequentRun ? '\n' : ' ';
    } else {
        for (std::size_t i = 0; i < chunk.size(); i += 8) {
            const std::uint64_t word = rng();
            std::memcpy(&chunk[i], &word, 8);
        }
    }
    return chunk;
}

class BenchFiles {
public:
    BenchFiles() {
        size_ = BenchBytes();
        Random = Make("random", false, std::string(Needle), MarkerOffset());
        // Line breaks around the marker keep its run of spaces exactly 12 long.
        Spaces = Make("spaces", true, std::string(1, '\n').append(12, ' ').append(1, '\n'),
                      MarkerOffset() - 1);
    }

    std::int64_t Size() const { return size_; }
    std::int64_t MarkerOffset() const { return size_ - 4096 - 7; }
    std::string Random;
    std::string Spaces;

private:
    // The file with `marker` near its end; read once, so the page cache holds it.
    std::string Make(const std::string& name, bool frequent, const std::string& marker,
                     std::int64_t markerAt) {
        const std::string path = folder_.Path() + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + path);
        std::mt19937_64 rng(7);
        std::vector<std::uint8_t> chunk = Chunk(frequent, rng);
        for (std::int64_t done = 0; done < size_; done += static_cast<std::int64_t>(chunk.size())) {
            if (!frequent) chunk = Chunk(false, rng);
            const auto part = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()), size_ - done));
            if (::write(fd, chunk.data(), part) != static_cast<ssize_t>(part))
                throw std::runtime_error("cannot write " + path);
        }
        if (::pwrite(fd, marker.data(), marker.size(), markerAt) < 0)
            throw std::runtime_error("cannot write " + path);
        ::close(fd);
        ReadWhole(path, 1 << 20);
        return path;
    }

public:
    static void ReadWhole(const std::string& path, std::size_t readBytes) {
        const ReadOnlyFile file(path);
        const std::size_t alignment = 4096;
        auto* buffer = static_cast<std::uint8_t*>(std::aligned_alloc(alignment, readBytes));
        std::int64_t offset = 0;
        while (const std::size_t got = file.ReadAt(offset, buffer, readBytes))
            offset += static_cast<std::int64_t>(got);
        std::free(buffer);
    }

private:
    const bench::BenchFolder folder_;  // made before the files, removed with them
    std::int64_t size_ = 0;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void Report(benchmark::State& state, std::int64_t bytes) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["GB/s"] = benchmark::Counter(static_cast<double>(bytes) * 1e-9,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FindInFile(benchmark::State& state, ScanKernel kernel, bool frequent) {
    const std::string& path = frequent ? Files().Spaces : Files().Random;
    const std::string pattern = frequent ? std::string(12, ' ') : "sorvelneedle";
    const CaseTables tables = Cp1251CaseTables();
    ScanSettings settings{.Kernel = kernel, .ReadBytes = static_cast<std::size_t>(state.range(0))};
    if (state.range(1) == 1) settings.SplitFrom = std::numeric_limits<std::int64_t>::max();
    std::int64_t found = -1;
    for (auto _ : state) {
        found = SearchFile(path, [&](const ByteReader& read, std::int64_t size) {
            return FindInSourceWith(read, size, pattern, 16, tables, {}, settings);
        });
        benchmark::DoNotOptimize(found);
    }
    if (found != Files().MarkerOffset()) state.SkipWithError("the marker was not found");
    Report(state, found);
}

// What reading alone costs: the search's reads, and reads of 128 KiB like cat's.
void BM_ReadFile(benchmark::State& state) {
    for (auto _ : state)
        BenchFiles::ReadWhole(Files().Random, static_cast<std::size_t>(state.range(0)));
    Report(state, Files().Size());
}

// One kernel over a buffer that holds no match, of the size of one read: a buffer
// that was just read sits in the processor's cache.
void BM_Kernel(benchmark::State& state, ScanKernel kernel, bool frequent) {
    std::mt19937_64 rng(11);
    std::vector<std::uint8_t> data = Chunk(frequent, rng);
    data.resize(SearchEventBytes / 11 * 11 + KernelSlack);
    const std::string pattern = frequent ? std::string(12, ' ') : "sorvelneedle";
    const PreparedPattern prepared = PreparePattern(pattern, Cp1251CaseTables());
    const RegionFinder find = FinderFor(kernel);
    const std::size_t length = data.size() - KernelSlack;
    for (auto _ : state) benchmark::DoNotOptimize(find(prepared, data.data(), length));
    Report(state, static_cast<std::int64_t>(length));
}

void RegisterAll() {
    for (const ScanKernel kernel : AvailableScanKernels()) {
        const std::string name = ScanKernelName(kernel);
        for (const bool frequent : {false, true}) {
            const std::string data = frequent ? "/spaces" : "/random";
            benchmark::RegisterBenchmark(("Kernel/" + name + data).c_str(), BM_Kernel, kernel,
                                         frequent)
                ->Unit(benchmark::kMillisecond);
            auto* find = benchmark::RegisterBenchmark(("FindInFile/" + name + data).c_str(),
                                                      BM_FindInFile, kernel, frequent);
            // Arguments: bytes per read, threads.
            find->Unit(benchmark::kMillisecond)->UseRealTime()->ArgNames({"read", "threads"});
            find->Args({SearchReadBytes, 2})->Args({SearchReadBytes, 1});
            if (kernel == AvailableScanKernels().back())
                for (const int kib : {64, 128, 512, 1024, 2048}) find->Args({kib * 1024, 1});
        }
    }
    benchmark::RegisterBenchmark("ReadFile", BM_ReadFile)
        ->Arg(128 * 1024)
        ->Arg(SearchReadBytes)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace
}  // namespace sorvel

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    sorvel::RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
