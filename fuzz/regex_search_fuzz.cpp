// The regular-expression search: a pattern and a text from the input, in a mode the input
// picks, scanned in one thread across small reads and split into small pieces for three
// threads, forwards and backwards from an offset the input picks. Every pattern the
// search takes must find what the confirming engine (PCRE2) finds on each line by itself:
// the first match start at or after the offset, the last before it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "SearchReference.h"
#include "search/RegexPattern.h"
#include "search/RegexScan.h"

namespace sorvel {
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The answer line by line: each line of `data` handed to the check alone.
std::int64_t ByLines(const RegexPattern& pattern, std::string_view data, std::int64_t from,
                     bool backward) {
    RegexScratch scratch(pattern);
    std::int64_t found = -1;
    for (std::size_t start = 0; start <= data.size();) {
        const std::size_t lf = data.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? data.size() : lf;
        const std::string_view line = data.substr(start, end - start);
        const auto ls = static_cast<std::int64_t>(start);
        const auto le = static_cast<std::int64_t>(end);
        if (start == data.size() && !data.empty()) break;  // no line after a last LF
        if (!backward && from <= le) {
            const auto at = static_cast<std::size_t>(std::max<std::int64_t>(from - ls, 0));
            const RegexPattern::LineMatch match = pattern.FirstInLine(scratch, line, at);
            if (match.Found() && ls + match.Start < static_cast<std::int64_t>(data.size()))
                return ls + match.Start;
        }
        if (backward && ls < from) {
            // Every start in turn, by the first match from each: the last one before `from`.
            const auto before =
                static_cast<std::size_t>(std::min<std::int64_t>(from - ls, le - ls + 1));
            for (std::size_t at = 0; at < before;) {
                const RegexPattern::LineMatch match = pattern.FirstInLine(scratch, line, at);
                if (!match.Found() || static_cast<std::size_t>(match.Start) >= before) break;
                if (ls + match.Start < static_cast<std::int64_t>(data.size()))
                    found = ls + match.Start;
                at = static_cast<std::size_t>(match.Start) + 1;
            }
        }
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return found;
}

}  // namespace
}  // namespace sorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace sorvel;
    FuzzedDataProvider input(bytes, size);
    const CodePageMode mode =
        CodePageModes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(CodePageModes) - 1)];
    const std::string text = input.ConsumeRandomLengthString(24);
    const auto readBytes = input.ConsumeIntegralInRange<std::size_t>(1, 300);
    const auto pieceBytes = input.ConsumeIntegralInRange<std::int64_t>(64, 512);
    std::string data = input.ConsumeRemainingBytesAsString();
    while (data.size() < 3000 && !data.empty()) data += data;  // across many reads and pieces
    const auto total = static_cast<std::int64_t>(data.size());
    const RegexCompile compiled = CompileRegex(mode, text);
    if (!compiled.Pattern) {
        Require(!compiled.Refusal.empty());
        return 0;
    }
    const RegexPattern& pattern = *compiled.Pattern;
    const ScanSettings ways[] = {
        {.ReadBytes = readBytes, .Threads = 1},
        {.ReadBytes = readBytes, .SplitFrom = 2, .Threads = 3, .PieceBytes = pieceBytes}};
    for (const std::int64_t from : {std::int64_t{0}, total / 3, total}) {
        for (const bool backward : {false, true}) {
            const std::int64_t expected = ByLines(pattern, data, from, backward);
            const auto direction = backward ? SearchDirection::Backward : SearchDirection::Forward;
            for (const ScanSettings& way : ways)
                Require(SearchRegexInSourceWith(MemoryReader(data), total, pattern, direction, from,
                                                {}, way)
                            .Offset == expected);
        }
    }
    return 0;
}
