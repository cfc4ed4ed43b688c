// The in-file search of a typed text in UTF-8 beside the same length of ASCII in WIN, on a
// page-cached file of mixed Latin, Cyrillic, Greek and Chinese UTF-8 text (1 GiB by
// default; SORVEL_BENCH_MIB sets the size), with the match at its very end: the search
// command's own scan (the viewer's, from the first page, over every pattern the typed text
// takes), split over the search's threads. For comparison, the way before: one scan of the
// file for each pattern, the nearest taken. Figures are medians of SORVEL_BENCH_ROUNDS
// interleaved rounds (default 5).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "search/FileSearch.h"
#include "search/ModeSearchPattern.h"
#include "text/MemoryTextPane.h"
#include "view/Dialogs.h"
#include "view/PageBar.h"
#include "view/Viewer.h"
#include "view/WindowSurface.h"

namespace {

using namespace sorvel;

std::int64_t EnvNumber(const char* name, std::int64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoll(value) : fallback;
}

// One scan of the file for each pattern, the nearest taken: the search before one pass.
std::int64_t FindEachAlone(const std::string& path, CodePageMode mode, std::u32string_view typed) {
    std::int64_t best = -1;
    for (const SearchPattern& pattern : TypedPatternsInMode(mode, typed)) {
        const std::int64_t at = SearchInFile(path, pattern, SearchDirection::Forward, 0, {}).Offset;
        if (at >= 0 && (best < 0 || at < best)) best = at;
    }
    return best;
}

// The file in the paged view in one mode, as the window shows it, to search from its bar.
class PagedView {
public:
    PagedView(const std::string& path, CodePageMode mode)
        : viewer_(pane_, bar_, surface_, dialogs_) {
        viewer_.OpenFile(path);
        viewer_.ChooseCodePage(mode);
        viewer_.ShowPagedView(false, 23, 0);
        if (viewer_.State().WholeFileView) throw std::runtime_error("the file is shown whole");
    }
    // The search command's scan forwards from the first page.
    std::int64_t Find(CodePageMode mode, std::u32string_view typed) {
        return viewer_.FindTypedFromBar(TypedPatternsInMode(mode, typed), false).Offset;
    }

private:
    MemoryTextPane pane_;
    PageBar bar_;
    MemorySurface surface_;
    RecordingDialogs dialogs_;
    Viewer viewer_;
};

struct Contender {
    const char* Name;
    CodePageMode Mode;
    std::u32string Typed;
    bool EachAlone = false;  // one scan per pattern instead of the command's
    std::vector<double> Seconds;
};

}  // namespace

int main() {
    try {
        const std::int64_t bytes = EnvNumber("SORVEL_BENCH_MIB", 1024) << 20;
        const int rounds = static_cast<int>(EnvNumber("SORVEL_BENCH_ROUNDS", 5));
        bench::BenchFolder folder;
        const std::string path = folder.Path() + "/mixed.txt";
        // Text that holds every pattern's letters but none of the patterns until the end.
        const std::string line =
            "The quick brown fox Ellinikh 0123 Быстрая лиса Ελληνική γλώσσα 中文测试 kis sik\n";
        const std::string tail = "Ellinika Ελληνικά 中文汉字测试数据 kiss\n";
        {
            std::ofstream out(path, std::ios::binary);
            std::string block;
            while (block.size() < (std::size_t{1} << 20)) block += line;
            for (std::int64_t written = 0; written + static_cast<std::int64_t>(block.size()) <
                                           bytes - static_cast<std::int64_t>(tail.size());
                 written += static_cast<std::int64_t>(block.size()))
                out << block;
            out << tail;
        }
        std::vector<Contender> contenders = {
            {"WIN, ASCII of 8", CodePageMode::Win, U"ellinika", false, {}},
            {"UTF-8, Greek of 8", CodePageMode::Utf8, U"ελληνικά", false, {}},
            {"UTF-8, Chinese of 8", CodePageMode::Utf8, U"中文汉字测试数据", false, {}},
            {"WIN, ASCII kiss", CodePageMode::Win, U"kiss", false, {}},
            {"UTF-8, kiss (k, s in 3 and 2 lengths)", CodePageMode::Utf8, U"kiss", false, {}},
            {"UTF-8, Greek, each pattern alone", CodePageMode::Utf8, U"ελληνικά", true, {}},
            {"UTF-8, kiss, each pattern alone", CodePageMode::Utf8, U"kiss", true, {}},
        };
        PagedView win(path, CodePageMode::Win);
        PagedView utf8(path, CodePageMode::Utf8);
        for (int round = 0; round < rounds + 1; ++round) {
            for (Contender& c : contenders) {
                const auto start = std::chrono::steady_clock::now();
                const std::int64_t found =
                    c.EachAlone ? FindEachAlone(path, c.Mode, c.Typed)
                                : (c.Mode == CodePageMode::Win ? win : utf8).Find(c.Mode, c.Typed);
                if (found < 0) throw std::runtime_error("not found");
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                if (round > 0) c.Seconds.push_back(took.count());  // the first reads it in
            }
        }
        std::printf("== %lld MiB, median of %d rounds\n", static_cast<long long>(bytes >> 20),
                    rounds);
        const double base = [&] {
            std::vector<double> s = contenders[0].Seconds;
            std::sort(s.begin(), s.end());
            return s[s.size() / 2];
        }();
        for (Contender& c : contenders) {
            std::sort(c.Seconds.begin(), c.Seconds.end());
            const double t = c.Seconds[c.Seconds.size() / 2];
            std::printf("%-40s %2zu patterns %8.3f s %7.2f GB/s %6.2f x WIN ASCII of 8\n", c.Name,
                        TypedPatternsInMode(c.Mode, c.Typed).size(), t,
                        static_cast<double>(bytes) / t * 1e-9, t / base);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mode_search_bench: %s\n", error.what());
        return 1;
    }
}
