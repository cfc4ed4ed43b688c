// The in-text search over arbitrary text, pattern and caret, pressed again and again (until
// it finds nothing, or 64 times), against a plain reference of the line rules: lines end at CR LF
// only, a match never runs across one, the caret's line is searched from the caret's column on, and
// each hit leaves the caret after it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "text/CodePages.h"
#include "text/MemoryTextPane.h"
#include "text/TextSearch.h"
#include "view/ViewState.h"

namespace sorvel {
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The first match at or after character index `caret`, or nothing.
std::optional<std::size_t> ReferenceFind(const std::string& text, std::size_t caret,
                                         const std::string& pattern) {
    if (pattern.empty()) return std::nullopt;
    const std::string folded = LowerCaseCyr(pattern);
    std::size_t lineStart = 0;
    while (true) {
        const std::size_t lineEnd = std::min(text.find("\r\n", lineStart), text.size());
        // Lines wholly before the caret are skipped; a caret inside a CR LF skips its line.
        if (lineEnd + 2 > caret) {
            const std::string line = LowerCaseCyr(text.substr(lineStart, lineEnd - lineStart));
            const std::size_t from = caret > lineStart ? caret - lineStart : 0;
            const std::size_t at =
                from <= line.size() ? line.find(folded, from) : std::string::npos;
            if (at != std::string::npos) return lineStart + at;
        }
        if (lineEnd == text.size()) return std::nullopt;
        lineStart = lineEnd + 2;
    }
}

}  // namespace
}  // namespace sorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sorvel;
    FuzzedDataProvider input(data, size);
    const auto selStart = input.ConsumeIntegralInRange<std::int64_t>(-2, 600);
    const auto selLength = input.ConsumeIntegralInRange<std::int64_t>(-2, 600);
    const std::string pattern = input.ConsumeRandomLengthString(40);
    std::string text = input.ConsumeRemainingBytesAsString();
    std::replace(text.begin(), text.end(), '\0', FillerChar);  // the pane holds no NUL

    MemoryTextPane memo;
    memo.SetText(text);
    memo.SetSelStart(selStart);
    memo.SetSelLength(selLength);
    auto caret = static_cast<std::size_t>(memo.SelStart() + memo.SelLength());
    // Each hit is compared with the reference's, which starts after the one before: a search
    // that did not move on fails there. A few dozen presses show it; all of them cost n^2.
    for (int press = 0; press < 64; ++press) {
        const std::int64_t oldStart = memo.SelStart(), oldLength = memo.SelLength();
        const auto expected = ReferenceFind(text, caret, pattern);
        const bool found = FindInMemo(memo, pattern);
        Require(found == expected.has_value());
        if (!found) {
            Require(memo.SelStart() == oldStart && memo.SelLength() == oldLength);
            return 0;
        }
        Require(memo.SelStart() == static_cast<std::int64_t>(*expected));
        Require(memo.SelLength() == static_cast<std::int64_t>(pattern.size()));
        const std::string hit = text.substr(*expected, pattern.size());
        Require(LowerCaseCyr(hit) == LowerCaseCyr(pattern) &&
                hit.find("\r\n") == std::string::npos);
        caret = *expected + pattern.size();
    }
    return 0;
}
