// sorvel-dump: one page of a file as the viewer's paged view shows it, on standard output.
//   sorvel-dump [--lines N] [--position P] [--text] FILE
// The page is written byte for byte: hex rows each ended by CR LF, or the text page's bytes.
//   sorvel-dump --find TEXT [--position P] FILE
// prints instead the offset where the in-file search finds TEXT (its bytes as given, in
// Windows-1251) from the row after the bar's position P, as the search command would; -1
// when it is not found.
// Errors go to standard error with the message the viewer's error box would show.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Dialogs.h"
#include "FileError.h"
#include "FileSearch.h"
#include "MemoryTextPane.h"
#include "PageBar.h"
#include "PageRender.h"
#include "Viewer.h"
#include "WindowSurface.h"

namespace {

constexpr const char* Usage =
    "usage: sorvel-dump [--lines N] [--position P] [--text] FILE\n"
    "       sorvel-dump --find TEXT [--position P] FILE\n";

struct DumpOptions {
    std::int64_t Lines = 23;  // the rows of the window's designed pane
    std::int64_t Position = 0;
    bool Text = false;
    std::optional<std::string> Find;
    std::string File;
};

std::optional<std::int64_t> ParseNumber(std::string_view text, std::int64_t low,
                                        std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The command line, or nothing with `error` saying what is wrong with it.
std::optional<DumpOptions> ParseDumpArgs(int argc, char** argv, std::string& error) {
    DumpOptions options;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool takesValue = arg == "--lines" || arg == "--position" || arg == "--find";
        if (takesValue && i + 1 == argc) {
            error = std::string(arg) + " needs a value";
            return std::nullopt;
        }
        if (arg == "--text") {
            options.Text = true;
        } else if (arg == "--find") {
            options.Find = argv[++i];
        } else if (arg == "--lines") {
            // Rows per page are a 32-bit figure, as the pane's height gives them.
            const auto lines = ParseNumber(argv[++i], std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max());
            if (!lines) error = "--lines takes a whole number";
            options.Lines = lines.value_or(0);
        } else if (arg == "--position") {
            const auto position = ParseNumber(argv[++i], std::numeric_limits<std::int64_t>::min(),
                                              std::numeric_limits<std::int64_t>::max());
            if (!position) error = "--position takes a whole number";
            options.Position = position.value_or(0);
        } else if (arg.starts_with("--") || haveFile) {
            error = haveFile ? "one FILE only" : "unknown option " + std::string(arg);
        } else {
            options.File = arg;
            haveFile = true;
        }
        if (!error.empty()) return std::nullopt;
    }
    if (!haveFile || options.File.empty()) {
        error = "no FILE given";
        return std::nullopt;
    }
    return options;
}

// Opens the file and puts it in the paged view at the chosen position, as the window would:
// opening, then TXT - HEX into the wanted presentation, then the page bar.
void ShowRequestedPage(sorvel::Viewer& viewer, const DumpOptions& options) {
    viewer.OpenFile(options.File);
    viewer.ShowPagedView(options.Text, options.Lines, options.Position);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<DumpOptions> options = ParseDumpArgs(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "sorvel-dump: %s\n%s", error.c_str(), Usage);
        return 2;
    }
    sorvel::MemoryTextPane pane;
    sorvel::PageBar bar;
    sorvel::MemorySurface surface;
    sorvel::RecordingDialogs dialogs;
    sorvel::Viewer viewer(pane, bar, surface, dialogs);
    try {
        ShowRequestedPage(viewer, *options);
        if (options->Find) {
            const std::int64_t start = sorvel::SearchStartOffset(bar.Position());
            const std::int64_t found =
                sorvel::FindInFile(options->File, *options->Find, start, sorvel::Cp1251CaseTables(),
                                   sorvel::FastSearchOptions());
            std::printf("%lld\n", static_cast<long long>(found));
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    } catch (const sorvel::FileError& fileError) {
        std::fprintf(stderr, "%s\n", fileError.what());
        return 1;
    }
    const std::string text = pane.Text();
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
