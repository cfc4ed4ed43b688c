// sorvel-dump: one page of a file as the viewer's paged view shows it, on standard output,
// or the offset where the in-file search finds a text or bytes. `--help` tells the rest.
// A page goes to a pipe or file byte for byte (Windows-1251, hex rows ended by CR LF); to a
// terminal as UTF-8 with the pane's stand-ins, so that no control byte in the file reaches it.
// Errors go to standard error with the message the viewer's error box would show.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "CommandLine.h"
#include "DumpLines.h"
#include "DumpText.h"
#include "files/FileError.h"
#include "files/InputCapture.h"
#include "search/FileSearch.h"
#include "search/ModeSearchPattern.h"
#include "search/RegexPattern.h"
#include "text/CodePageModes.h"
#include "text/EncodingDetect.h"
#include "text/MemoryTextPane.h"
#include "text/PaneGlyphs.h"
#include "view/Dialogs.h"
#include "view/PageBar.h"
#include "view/PageRender.h"
#include "view/Viewer.h"
#include "view/WindowSurface.h"

namespace {

struct SearchRequest {
    std::optional<sorvel::SearchPattern> Pattern;  // nothing: a text that no bytes match
    bool Backward = false;                         // as Shift+F3: before the bar's own row
    // A text search's text in Windows-1251, for a regular expression (nothing: a character
    // 1251 lacks), and as typed, for a text: its patterns are made for the mode at the run.
    std::optional<std::string> Text = std::nullopt;
    bool Regex = false;  // the text is a regular expression
    std::optional<std::u32string> Chars = std::nullopt;
};

// How the page reaches standard output: as a terminal needs it, or byte for byte.
enum class OutputForm { Auto, Utf8, Raw };

std::string TakeNumber(std::string_view value, std::int64_t low, std::int64_t high,
                       std::int64_t& target, std::string_view option);

struct DumpOptions {
    std::int64_t Lines = 23;  // the rows of the window's designed pane
    std::int64_t Position = 0;
    bool Text = false;
    std::optional<sorvel::CodePageMode> Mode;
    std::optional<SearchRequest> Search;
    std::optional<std::string> GoTo;  // the text typed into the go-to dialog
    OutputForm Output = OutputForm::Auto;
    bool Help = false;
    bool Version = false;
    std::string File;
    // --read and --detect: lines as the line view reads them, the encoding found.
    bool Read = false;
    bool Detect = false;
    std::optional<std::int64_t> Line;
    std::optional<std::int64_t> Offset;
    std::optional<std::int64_t> Count;
    bool Number = false;
};

// A flag's row: sets the member.
template <bool DumpOptions::*Flag>
std::string SetFlag(DumpOptions& options, std::string_view) {
    options.*Flag = true;
    return {};
}

// A number's row: the member holds it from now on.
template <std::optional<std::int64_t> DumpOptions::*Member, std::int64_t Low>
std::string SetNumber(DumpOptions& options, std::string_view value, std::string_view option) {
    std::int64_t number = 0;
    std::string refusal =
        TakeNumber(value, Low, std::numeric_limits<std::int64_t>::max(), number, option);
    if (refusal.empty()) options.*Member = number;
    return refusal;
}

// A whole number from `low` to `high` into `target`, or the refusal naming the option.
std::string TakeNumber(std::string_view value, std::int64_t low, std::int64_t high,
                       std::int64_t& target, std::string_view option) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < low ||
        number > high) {
        std::string refusal(option);
        refusal += " takes a whole number";
        if (low > std::numeric_limits<std::int64_t>::min())
            (refusal += " from ") += std::to_string(low);
        return refusal;
    }
    target = number;
    return {};
}

// A mode by its caption in any case ("utf-8" too), as a command line is typed.
std::optional<sorvel::CodePageMode> ModeNamed(std::string_view name) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    std::string caption(name);
    std::transform(caption.begin(), caption.end(), caption.begin(), upper);
    return sorvel::ModeOfCaption(caption);
}

std::string SetMode(DumpOptions& options, std::string_view name) {
    options.Mode = ModeNamed(name);
    if (options.Mode) return {};
    std::string refusal = "--mode takes one of";
    for (const sorvel::CodePageMode mode : sorvel::CodePageModes)
        (refusal += ' ') += sorvel::ModeCaption(mode);
    return refusal;
}

std::string SetSearch(DumpOptions& options, SearchRequest search) {
    if (options.Search) return "one search at a time";
    options.Search = std::move(search);
    return {};
}

// A text search typed in the locale's encoding, as the window's search field takes it.
std::string SetTextSearch(DumpOptions& options, std::string_view value, bool backward,
                          bool regex = false) {
    const std::optional<std::string> text = sorvel::ArgumentTo1251(value);
    return SetSearch(options, {std::nullopt, backward, text, regex, sorvel::ArgumentChars(value)});
}

// One row per option: its name, the value it takes (empty for a flag), its help lines,
// and what it does with the value (the refusal's text, or empty when the value is taken).
struct OptionRow {
    std::string_view Name;
    char Short;  // 0: a long name only
    std::string_view Value;
    std::string_view Help;
    std::string (*Apply)(DumpOptions& options, std::string_view value);
    bool WholeNameOnly = false;  // see OptionName
};

constexpr OptionRow OptionTable[] = {
    {"--lines", 'n', "N", "rows per page (default 23, as the window's pane)",
     [](DumpOptions& o, std::string_view value) {
         // Rows per page are a 32-bit figure, as the pane's height gives them; a page of no
         // rows would print nothing and look like success.
         return TakeNumber(value, 1, std::numeric_limits<std::int32_t>::max(), o.Lines, "--lines");
     }},
    {"--position", 'p', "P", "the page bar's position (default 0)",
     [](DumpOptions& o, std::string_view value) {
         return TakeNumber(value, std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max(), o.Position, "--position");
     }},
    {"--text", 0, "", "a text page instead of hex rows",
     [](DumpOptions& o, std::string_view) -> std::string {
         o.Text = true;
         return {};
     }},
    {"--mode", 0, "NAME",
     "read FILE in the code page WIN, DOS, UCODE, UTF-8 or KOI8-R;\n"
     "a file below 64000 bytes whole, as the window shows it",
     [](DumpOptions& o, std::string_view value) { return SetMode(o, value); }},
    {"--find", 0, "TEXT",
     "print where the window's search finds TEXT (typed in the\n"
     "locale's encoding) from the row after position P, or -1",
     [](DumpOptions& o, std::string_view value) { return SetTextSearch(o, value, false); }},
    {"--find-bytes", 0, "HEX", "the same for exact bytes in hex, ?? for any: \"4D 5A ?? 00\"",
     [](DumpOptions& o, std::string_view value) -> std::string {
         const sorvel::HexPatternParse bytes = sorvel::ParseHexPattern(value);
         if (!bytes.Pattern) return "--find-bytes: " + bytes.Refusal;
         return SetSearch(o, {sorvel::SearchPattern::Bytes(*bytes.Pattern)});
     }},
    {"--find-back", 0, "TEXT",
     "print where Shift+F3 finds TEXT backwards: the last\n"
     "occurrence that begins before the row at position P, or -1",
     [](DumpOptions& o, std::string_view value) { return SetTextSearch(o, value, true); }},
    {"--find-regex", 0, "RE",
     "the same as --find for RE read as the window's search field\n"
     "reads a regular expression (case ignored, within a line)",
     [](DumpOptions& o, std::string_view value) { return SetTextSearch(o, value, false, true); }},
    {"--find-regex-back", 0, "RE", "the same as --find-back for a regular expression",
     [](DumpOptions& o, std::string_view value) { return SetTextSearch(o, value, true, true); }},
    {"--goto", 0, "ADDRESS",
     "print the bar position the go-to command sets for ADDRESS\n"
     "(hex, 0x hex, #decimal or N%), or its refusal, exit 1",
     [](DumpOptions& o, std::string_view value) -> std::string {
         o.GoTo = value;
         return {};
     }},
    {"--utf8", 0, "",
     "write the page as UTF-8, control bytes shown as the window\n"
     "shows them (the default when standard output is a terminal)",
     [](DumpOptions& o, std::string_view) -> std::string {
         o.Output = OutputForm::Utf8;
         return {};
     }},
    {"--raw", 0, "", "the page's Windows-1251 bytes unchanged, even to a terminal",
     [](DumpOptions& o, std::string_view) -> std::string {
         o.Output = OutputForm::Raw;
         return {};
     }},
    {"--read", 0, "",
     "write lines of FILE as the line view reads them, in the mode\n"
     "its encoding is found in (or --mode's): K lines (--count,\n"
     "default 23) from line N (--line, default 1) or from the line\n"
     "holding byte B (--offset); --number puts each line's number\n"
     "first, as cat -n; --raw their bytes, ends included; --utf8\n"
     "each decoded as the window shows it, ended by LF",
     SetFlag<&DumpOptions::Read>},
    {"--line", 0, "N", "with --read: the first line, counted from 1",
     [](DumpOptions& o, std::string_view value) {
         return SetNumber<&DumpOptions::Line, 1>(o, value, "--line");
     },
     true},
    {"--offset", 0, "B", "with --read: from the line holding byte B",
     [](DumpOptions& o, std::string_view value) {
         return SetNumber<&DumpOptions::Offset, 0>(o, value, "--offset");
     }},
    {"--count", 0, "K", "with --read: K lines (default 23)",
     [](DumpOptions& o, std::string_view value) {
         return SetNumber<&DumpOptions::Count, 0>(o, value, "--count");
     }},
    {"--number", 0, "", "with --read: each line's number first", SetFlag<&DumpOptions::Number>},
    {"--detect", 0, "",
     "print the encoding FILE is found in: ASCII, UTF-8, UCODE,\n"
     "WIN, DOS, KOI8-R or binary",
     SetFlag<&DumpOptions::Detect>},
    {"--help", 'h', "", "show this help and exit",
     [](DumpOptions& o, std::string_view) -> std::string {
         o.Help = true;
         return {};
     }},
    {"--version", 'V', "", "show the version and exit",
     [](DumpOptions& o, std::string_view) -> std::string {
         o.Version = true;
         return {};
     }},
};

// The table's names as the command line reader takes them.
constexpr auto OptionNames = [] {
    std::array<sorvel::OptionName, std::size(OptionTable)> names{};
    for (std::size_t row = 0; row < names.size(); ++row)
        names[row] = {OptionTable[row].Name, OptionTable[row].Short,
                      !OptionTable[row].Value.empty(), OptionTable[row].WholeNameOnly};
    return names;
}();

// The usage, built from the option table.
std::string Usage() {
    constexpr std::size_t HelpColumn = 24;
    std::string usage =
        "usage: sorvel-dump [OPTION]... FILE\n"
        "Writes one page of FILE as the viewer's paged view shows it (with --mode, a\n"
        "small file whole), with --find, --find-back, --find-regex, --find-regex-back or\n"
        "--find-bytes the offset where the search finds it, or with --goto the bar\n"
        "position the go-to command sets.\n"
        "FILE - is standard input, read up to 4 GiB or a quarter of the RAM.\n\n";
    usage += sorvel::OptionTableUsage(OptionTable, OptionNames, HelpColumn);
    usage +=
        "\nErrors go to standard error: exit 1 for a file that cannot be read, 2 for a\n"
        "command line that cannot be followed.\n";
    return usage;
}

// --read and --detect stand apart from the page, the searches and the go-to.
std::string CheckLineOptions(const DumpOptions& options) {
    const bool paged = options.Search || options.GoTo || options.Text || options.Position != 0 ||
                       options.Lines != 23;
    if (options.Read && options.Detect) return "--read and --detect go alone";
    if ((options.Read || options.Detect) && paged)
        return "--read and --detect go with no page, search or --goto option";
    if (options.Detect && (options.Mode || options.Output != OutputForm::Auto))
        return "--detect goes alone";
    if (!options.Read && (options.Line || options.Offset || options.Count || options.Number))
        return "--line, --offset, --count and --number go with --read";
    if (options.Line && options.Offset) return "--line or --offset, not both";
    return {};
}

// The command line, or nothing with `error` saying what is wrong with it (and
// `unknownOption` set when it names no option). After a lone "--" every argument is the FILE.
std::optional<DumpOptions> ParseDumpArgs(int argc, char** argv, std::string& error,
                                         bool& unknownOption) {
    DumpOptions options;
    bool haveFile = false;
    sorvel::CommandLineReader reader(OptionNames, argc, argv);
    for (sorvel::CommandLineItem item; error.empty() && reader.Next(item);) {
        if (item.What == sorvel::CommandLineItem::Kind::Error) {
            error = item.Error;
            unknownOption = item.Unknown;
        } else if (item.What == sorvel::CommandLineItem::Kind::Option) {
            error = OptionTable[item.Option].Apply(options, item.Value);
            if (options.Help || options.Version) return options;
        } else if (haveFile) {
            error = "one FILE only";
        } else {
            options.File = item.Value;
            haveFile = true;
        }
    }
    if (error.empty() && (!haveFile || options.File.empty())) error = "no FILE given";
    if (error.empty() && options.GoTo && (options.Mode || options.Search))
        error = "--goto goes with neither --mode nor a search";
    if (error.empty()) error = CheckLineOptions(options);
    if (!error.empty()) return std::nullopt;
    return options;
}

// Opens the file and puts it in the paged view at the chosen position, as the window would:
// opening, then TXT - HEX into the wanted presentation, then the page bar. With a code page
// chosen, the mode is stepped into as the window's menu does; a small file then stays whole
// unless a search runs from a bar position.
void ShowRequestedPage(sorvel::Viewer& viewer, const DumpOptions& options) {
    viewer.OpenFile(options.File);
    if (options.Mode) {
        viewer.ChooseCodePage(*options.Mode);
        if (viewer.State().WholeFileView && !options.Search) return;
    }
    viewer.ShowPagedView(options.Text, options.Lines, options.Position);
}

// The search command's scan from the bar, the text's pattern made in the mode on view. A
// regular expression the search field would refuse: the reason in `refusal`.
std::int64_t RunSearch(sorvel::Viewer& viewer, const SearchRequest& search, std::string& refusal) {
    if (search.Regex) {
        if (!search.Text) return -1;  // a character the field cannot hold is found nowhere
        const sorvel::RegexCompile compiled =
            sorvel::CompileRegex(viewer.ActiveCodePage(), *search.Text);
        if (!compiled.Pattern) {
            refusal = compiled.Refusal;
            return -1;
        }
        return viewer.FindFromBar(*compiled.Pattern, search.Backward).Offset;
    }
    if (search.Chars) {
        return viewer
            .FindTypedFromBar(sorvel::TypedPatternsInMode(viewer.ActiveCodePage(), *search.Chars),
                              search.Backward)
            .Offset;
    }
    return viewer.FindFromBar(search.Pattern, search.Backward).Offset;
}

bool WriteAll(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

// A message on standard error; what it quotes of the command line or a file name cannot
// drive a terminal there.
void ReportError(const std::string& message) {
    WriteAll(stderr, isatty(STDERR_FILENO) ? sorvel::TerminalSafe(message) : message);
}

// --detect's name of the encoding, or --read's lines; a raw form unless asked for UTF-8 or
// writing to a terminal, as the page is written.
int WriteLinesOrEncoding(const DumpOptions& options) {
    if (options.Detect) {
        try {
            const sorvel::FoundEncoding found = sorvel::DetectFileEncoding(options.File);
            return WriteAll(stdout, std::string(sorvel::FoundEncodingName(found)) + "\n") ? 0 : 1;
        } catch (const sorvel::FileError& fileError) {
            ReportError(std::string(fileError.what()) + "\n");
            return 1;
        }
    }
    sorvel::LineRequest request;
    request.File = options.File;
    request.Line = options.Line;
    request.Offset = options.Offset;
    request.Count = options.Count.value_or(request.Count);
    request.Number = options.Number;
    request.Mode = options.Mode;
    request.Raw = options.Output == OutputForm::Raw ||
                  (options.Output == OutputForm::Auto && !isatty(STDOUT_FILENO));
    std::string error;
    const int status = sorvel::WriteLines(request, stdout, error);
    if (status != 0) ReportError(error + "\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");
    std::string error;
    bool unknownOption = false;
    const std::optional<DumpOptions> options = ParseDumpArgs(argc, argv, error, unknownOption);
    if (!options) {
        // A name not known may be a misremembered one: the options are shown. Any other
        // mistake is the reason, and where to find the rest.
        ReportError("sorvel-dump: " + error + "\n" +
                    (unknownOption ? Usage() : std::string("Try 'sorvel-dump --help'.\n")));
        return 2;
    }
    if (options->Help) return WriteAll(stdout, Usage()) ? 0 : 1;
    if (options->Version) return WriteAll(stdout, "sorvel-dump " SORVEL_VERSION "\n") ? 0 : 1;

    // "-": standard input read whole into memory first, up to the limit, then paged as a file.
    std::unique_ptr<sorvel::InputCapture> input;
    DumpOptions request = *options;
    if (request.File == "-") {
        input = sorvel::InputCapture::FromDescriptor(STDIN_FILENO);
        input->Wait();
        if (!input->Failure().empty()) {
            ReportError("sorvel-dump: standard input: " + input->Failure() + "\n");
            return 1;
        }
        if (input->Truncated())
            ReportError("sorvel-dump: standard input read up to its limit of " +
                        std::to_string(input->Limit()) + " bytes only\n");
        request.File = input->Path();
    }

    if (request.Detect || request.Read) return WriteLinesOrEncoding(request);

    sorvel::MemoryTextPane pane;
    sorvel::PageBar bar;
    sorvel::MemorySurface surface;
    sorvel::RecordingDialogs dialogs;  // a page and a search ask nothing
    sorvel::Viewer viewer(pane, bar, surface, dialogs);
    try {
        ShowRequestedPage(viewer, request);
        if (request.Search) {
            std::string refusal;
            const std::int64_t found = RunSearch(viewer, *request.Search, refusal);
            if (!refusal.empty()) {
                ReportError("sorvel-dump: " + refusal + "\n");
                return 2;
            }
            return WriteAll(stdout, std::to_string(found) + "\n") ? 0 : 1;
        }
        if (request.GoTo) {
            // The address as the window's dialog takes it; a refusal is what it would show.
            const sorvel::GoToAnswer answer = viewer.GoTo(*request.GoTo);
            if (!answer.Position) {
                ReportError("sorvel-dump: " +
                            sorvel::EnglishRefusal(answer.Reason, viewer.State().ViewFileSize) +
                            "\n");
                return 1;
            }
            return WriteAll(stdout, std::to_string(*answer.Position) + "\n") ? 0 : 1;
        }
    } catch (const sorvel::FileError& fileError) {
        ReportError(std::string(fileError.what()) + "\n");
        return 1;
    }
    const bool utf8 = request.Output == OutputForm::Utf8 ||
                      (request.Output == OutputForm::Auto && isatty(STDOUT_FILENO));
    return WriteAll(stdout,
                    utf8 ? sorvel::PaneTextUtf8(pane.Chars(), pane.LoneLfBreaks()) : pane.Text())
               ? 0
               : 1;
}
