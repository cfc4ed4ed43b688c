// What a page costs: opening a file with its first hex page, and one hex or text page at
// the start and at the end of a 40 GiB sparse file. A page should cost the same anywhere.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "BenchPeak.h"
#include "text/MemoryTextPane.h"
#include "view/Dialogs.h"
#include "view/PageBar.h"
#include "view/Viewer.h"
#include "view/WindowSurface.h"

namespace {

using sorvel::bench::PeakKiB;

constexpr std::int64_t GiB = 1LL << 30;
constexpr std::int64_t HugeSize = 40 * GiB + 5;

std::string HugeFile;   // 40 GiB, sparse, with text at both ends
std::string SmallFile;  // 1 MiB of real bytes

struct Rig {
    sorvel::MemoryTextPane Memo;
    sorvel::PageBar Bar;
    sorvel::MemorySurface Surface;
    sorvel::RecordingDialogs Dialogs;
    sorvel::Viewer View{Memo, Bar, Surface, Dialogs};
};

void BM_OpenFirstHexPage(benchmark::State& state) {
    const std::string& path = state.range(0) == 0 ? SmallFile : HugeFile;
    Rig rig;
    rig.View.SetCurrentFile(path);
    for (auto _ : state) {
        rig.View.OpenCurrentFile();
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "1 MiB file" : "40 GiB sparse file");
    state.counters["peak_KiB"] = static_cast<double>(PeakKiB());
}

// One page rendered again and again: open, read one page, build its text, close.
void BM_Page(benchmark::State& state) {
    const bool text = state.range(0) != 0;
    const bool atEnd = state.range(1) != 0;
    Rig rig;
    rig.View.OpenFile(HugeFile);
    if (text) rig.View.Button5Click();
    if (atEnd) rig.View.Memo1KeyDown(sorvel::NavKey::End);
    for (auto _ : state) {
        rig.View.ShowPage();
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(text ? "text" : "hex") + " page at " +
                   std::to_string(rig.View.State().PageOffset));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rig.Memo.Text().size()));
    state.counters["peak_KiB"] = static_cast<double>(PeakKiB());
}

BENCHMARK(BM_OpenFirstHexPage)->Arg(0)->Arg(1);
BENCHMARK(BM_Page)
    ->ArgNames({"text", "end"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1});

bool WriteAt(int fd, std::int64_t offset, const std::string& bytes) {
    return ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
}

bool MakeFiles(const std::string& folder) {
    HugeFile = folder + "/huge";
    SmallFile = folder + "/small";
    const int huge = ::open(HugeFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const int small = ::open(SmallFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    std::string text;
    for (int i = 0; text.size() < 4096; ++i) text += "line " + std::to_string(i) + "\r\n";
    text.resize(4096);
    bool ok = huge >= 0 && small >= 0 && ::ftruncate(huge, HugeSize) == 0 &&
              WriteAt(huge, 0, text) && WriteAt(huge, HugeSize - 4096, text);
    for (std::int64_t at = 0; ok && at < (1 << 20); at += 4096) ok = WriteAt(small, at, text);
    if (huge >= 0) ::close(huge);
    if (small >= 0) ::close(small);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const sorvel::bench::BenchFolder folder;
    const bool made = MakeFiles(folder.Path());
    int result = 1;
    if (made) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        result = 0;
    }
    return result;
}
