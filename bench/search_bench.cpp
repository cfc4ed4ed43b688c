// The in-file search's throughput, forwards and backwards, on page-cached files (2 GiB by
// default; SORVEL_BENCH_MIB sets the size), beside reading the same file: in one thread with 128
// KiB reads as cat does, and split into the search's own pieces across its own threads with nothing
// scanned (the read limit for that many threads). Every contender runs once per round, in
// turn, for SORVEL_BENCH_ROUNDS rounds (default 7); the figures are medians, so that a
// neighbour's burst on a shared machine moves one round, not one contender. Then each
// kernel alone over a buffer in the processor's cache. The files are made in a fresh
// temporary folder and removed at the end.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "files/FileAccess.h"
#include "search/FileSearch.h"
#include "search/FileSearchCpu.h"
#include "search/FileSearchPattern.h"
#include "search/FileSearchScan.h"

namespace sorvel {
namespace {

constexpr std::string_view Needle = "SorvelNeedle";  // 12 bytes
constexpr std::size_t FrequentRun = 10;              // spaces before each line break

std::int64_t EnvNumber(const char* name, std::int64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoll(value) : fallback;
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

// One thread reading the whole file in reads of `readBytes` into a page-aligned buffer.
void ReadWhole(const std::string& path, std::size_t readBytes) {
    const ReadOnlyFile file(path);
    auto* buffer = static_cast<std::uint8_t*>(std::aligned_alloc(4096, readBytes));
    std::int64_t offset = 0;
    while (const std::size_t got = file.ReadAt(offset, buffer, readBytes))
        offset += static_cast<std::int64_t>(got);
    std::free(buffer);
}

// The file with `marker` written at `markerAt` and at 0, written out, dropped from the page
// cache and read once, so that the cache holds it as a file read from disk: small writes
// leave it in single pages, on which every read is about three times slower. The forward search
// from offset 16 finds the one near the end, the backward search from there the one at the start.
std::string MakeFile(const std::string& path, std::int64_t size, bool frequent,
                     const std::string& marker, std::int64_t markerAt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    std::mt19937_64 rng(7);
    std::vector<std::uint8_t> chunk = Chunk(frequent, rng);
    for (std::int64_t done = 0; done < size; done += static_cast<std::int64_t>(chunk.size())) {
        if (!frequent) chunk = Chunk(false, rng);
        const auto part = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()), size - done));
        if (::write(fd, chunk.data(), part) != static_cast<ssize_t>(part))
            throw std::runtime_error("cannot write " + path);
    }
    for (const std::int64_t at : {std::int64_t{0}, markerAt}) {
        if (::pwrite(fd, marker.data(), marker.size(), at) < 0)
            throw std::runtime_error("cannot write " + path);
    }
    if (::fsync(fd) != 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0)
        throw std::runtime_error("cannot write out " + path);
    ::close(fd);
    ReadWhole(path, 1 << 20);
    return path;
}

// A kernel that finds nothing: the split's reads alone.
std::ptrdiff_t FindNothing(const PreparedPattern&, const std::uint8_t*, std::size_t) { return -1; }

struct Contender {
    std::string Name;
    std::function<std::int64_t()> Run;  // the offset it found (checked), or the size read
    std::int64_t Expected = 0;
    std::vector<double> Seconds = {};
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 != 0 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Runs every contender once per round, in turn, and prints the medians with their ratios
// to the first contender (cat's way of reading) and to the split read.
std::vector<double> RunInterleaved(const char* title, std::vector<Contender>& contenders,
                                   std::int64_t bytes, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (Contender& c : contenders) {
            const auto start = std::chrono::steady_clock::now();
            const std::int64_t result = c.Run();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (result != c.Expected) {
                throw std::runtime_error(std::string(title) + ": " + c.Name + " gave " +
                                         std::to_string(result) + ", not " +
                                         std::to_string(c.Expected));
            }
            c.Seconds.push_back(took.count());
        }
    }
    const double cat = Median(contenders[0].Seconds);
    const double split = Median(contenders[1].Seconds);
    std::printf("== %s: %lld MiB, median of %d interleaved rounds\n", title,
                static_cast<long long>(bytes >> 20), rounds);
    std::printf("%-32s %9s %8s %9s %9s\n", "contender", "seconds", "GB/s", "x cat", "x split");
    std::vector<double> medians;
    for (const Contender& c : contenders) {
        const double t = Median(c.Seconds);
        std::printf("%-32s %9.3f %8.2f %9.2f %9.2f\n", c.Name.c_str(), t,
                    static_cast<double>(bytes) / t * 1e-9, t / cat, t / split);
        medians.push_back(t);
    }
    return medians;
}

// Forwards from offset 16, or backwards from `before`.
std::int64_t Search(const std::string& path, std::string_view text, const ScanSettings& settings,
                    std::int64_t before = -1) {
    const SearchPattern pattern = SearchPattern::Text(text, Cp1251CaseTables());
    const SearchDirection direction =
        before < 0 ? SearchDirection::Forward : SearchDirection::Backward;
    return SearchFile(path,
                      [&](const ByteReader& read, std::int64_t size) {
                          return SearchInSourceWith(read, size, pattern, direction,
                                                    before < 0 ? 16 : before, {}, settings);
                      })
        .Offset;
}

// `markerAt` and `earlyAt`: where the two occurrences begin.
void BenchFile(const std::string& title, const std::string& path, std::string_view pattern,
               std::int64_t size, std::int64_t markerAt, std::int64_t earlyAt, int rounds) {
    const ScanSettings threads;
    const ScanSettings one{.Threads = 1};
    const ScanSettings readOnly{.Finder = FindNothing};
    const ScanSettings readOne{.Threads = 1, .Finder = FindNothing};
    std::vector<Contender> contenders = {
        {"read, 1 thread, 128 KiB (cat)",
         [&] {
             ReadWhole(path, 128 * 1024);
             return size;
         },
         size},
        {"read, split as the search", [&] { return Search(path, pattern, readOnly); }, -1},
        {"search, split", [&] { return Search(path, pattern, threads); }, markerAt},
        {"search, 1 thread", [&] { return Search(path, pattern, one); }, markerAt},
        {"read, 1 thread as the search", [&] { return Search(path, pattern, readOne); }, -1},
        {"search backwards, split", [&] { return Search(path, pattern, threads, markerAt); },
         earlyAt},
        {"search backwards, 1 thread", [&] { return Search(path, pattern, one, markerAt); },
         earlyAt},
    };
    const std::vector<double> t = RunInterleaved(title.c_str(), contenders, size, rounds);
    // The goal's figure: the search against the same reads on the same threads, in one
    // process, so that no process start is in either.
    std::printf("ratio in process: search / read, split over %d threads %.2f; 1 thread %.2f\n",
                UsableCores(), t[2] / t[1], t[3] / t[4]);
}

// One kernel over a buffer that holds no match, of the size of one events period.
void BenchKernels(int rounds) {
    std::printf("== kernels over a buffer in cache, median of %d rounds\n", rounds);
    std::printf("%-32s %8s\n", "kernel", "GB/s");
    for (const bool frequent : {false, true}) {
        std::mt19937_64 rng(11);
        std::vector<std::uint8_t> data = Chunk(frequent, rng);
        data.resize(SearchEventBytes / 11 * 11 + KernelSlack);
        const std::string pattern = frequent ? std::string(12, ' ') : "sorvelneedle";
        const PreparedPattern prepared = PreparePattern(pattern, Cp1251CaseTables());
        const std::size_t length = data.size() - KernelSlack;
        for (const ScanKernel kernel : AvailableScanKernels()) {
            const RegionFinder find = FinderFor(kernel);
            const std::string name =
                std::string(ScanKernelName(kernel)) + (frequent ? ", spaces" : ", random");
            std::vector<double> seconds;
            for (int round = 0; round < rounds; ++round) {
                const auto start = std::chrono::steady_clock::now();
                std::ptrdiff_t found = 0;
                for (int repeat = 0; repeat < 100; ++repeat)
                    found += find(prepared, data.data(), length);
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                if (found != -100) throw std::runtime_error(name + " found a match in no match");
                seconds.push_back(took.count() / 100);
            }
            std::printf("%-32s %8.2f\n", name.c_str(),
                        static_cast<double>(length) / Median(seconds) * 1e-9);
        }
    }
}

void RunAll() {
    const std::int64_t size = EnvNumber("SORVEL_BENCH_MIB", 2048) << 20;
    const int rounds =
        static_cast<int>(std::max<std::int64_t>(1, EnvNumber("SORVEL_BENCH_ROUNDS", 7)));
    const std::int64_t markerAt = size - 4096 - 7;
    std::printf("cores usable: %d, each a thread of the split\n", UsableCores());
    const bench::BenchFolder folder;
    {
        const std::string random =
            MakeFile(folder.Path() + "/random", size, false, std::string(Needle), markerAt);
        BenchFile("random bytes, 12-byte pattern near the end", random, "sorvelneedle", size,
                  markerAt, 0, rounds);
        std::filesystem::remove(random);
    }
    {
        // Line breaks around the marker keep its run of spaces exactly 12 long.
        const std::string spaces =
            MakeFile(folder.Path() + "/spaces", size, true,
                     std::string(1, '\n').append(12, ' ').append(1, '\n'), markerAt - 1);
        BenchFile("spaces, a run of 12 near the end", spaces, std::string(12, ' '), size, markerAt,
                  1, rounds);
    }
    BenchKernels(rounds);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld MiB\n", usage.ru_maxrss / 1024);
}

}  // namespace
}  // namespace sorvel

// A failure throws, so that the temporary folder is removed on the way out.
int main() {
    try {
        sorvel::RunAll();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "search_bench: %s\n", error.what());
        return 1;
    }
}
