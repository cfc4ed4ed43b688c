// What the line view's copy costs: 64 MiB of a UTF-8 log, the most a copy takes, read from
// the file in its 1 MiB reads and decoded to UTF-8, in UTF-8 and in WIN (each Cyrillic byte
// two bytes of UTF-8); with the peak memory, which the result itself dominates.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "BenchFolder.h"
#include "BenchPeak.h"
#include "view/LineRows.h"
#include "view/Viewer.h"

namespace {

using sorvel::bench::PeakKiB;

std::string LogFile;
std::int64_t LogSize = 0;

void BM_CopySelection(benchmark::State& state) {
    const auto mode = static_cast<sorvel::CodePageMode>(state.range(0));
    sorvel::LineRows rows(LogFile, LogSize, mode);
    std::size_t copied = 0;
    for (auto _ : state) {
        const std::string text = rows.CopyText(0, sorvel::Viewer::LineCopyLimit);
        copied = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * sorvel::Viewer::LineCopyLimit);
    state.SetLabel(mode == sorvel::CodePageMode::Utf8 ? "UTF-8" : "WIN");
    state.counters["copied_MiB"] = static_cast<double>(copied) / (1 << 20);
    state.counters["peak_KiB"] = static_cast<double>(PeakKiB());
}
BENCHMARK(BM_CopySelection)
    ->Arg(static_cast<int>(sorvel::CodePageMode::Utf8))
    ->Arg(static_cast<int>(sorvel::CodePageMode::Win))
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The log, written a piece at a time so that the peak is the copy's.
bool WriteLog(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::string piece;
    bool written = true;
    for (int i = 0; written && LogSize < sorvel::Viewer::LineCopyLimit + 4096; ++i) {
        piece += std::to_string(i) + " запрос принят, ответ отправлен: 200 OK\n";
        if (piece.size() < (1 << 20)) continue;
        written = ::write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
        LogSize += std::ssize(piece);
        piece.clear();
    }
    ::close(fd);
    return written;
}

int main(int argc, char** argv) {
    try {
        const sorvel::bench::BenchFolder folder;
        LogFile = folder.Path() + "/log";
        if (!WriteLog(LogFile)) return 1;
        std::printf("peak before copying: %ld KiB\n", static_cast<long>(PeakKiB()));
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
