#pragma once
// The go-to command's address: what the user typed, read against the size of the file.
//
// Accepted forms, with blanks around them ignored:
//   1F400, 0x1F400   hexadecimal, any case, the prefix optional
//   #128000          decimal
//   50%, 12,5 %      a share of the file (0 to 100, a fraction with '.' or ','), rounded
//                    down to a byte; 100% is the last byte
// Every other text is refused with a one-line Russian reason; so are negative offsets and
// offsets at or past the end (offset 0 is always taken, also for an empty file, which refuses
// every other offset as empty).

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel {

// Why a text names no offset of the file.
enum class GoToRefusal {
    None,
    NoAddress,          // nothing typed
    Negative,           // "-5"
    PercentNeedsShare,  // "x%"
    Over100,            // "101%"
    HashNeedsDecimal,   // "#x"
    NotHex,             // "12G"
    EmptyFile,          // any offset but 0 in an empty file
    PastEnd,            // at or past the end
};

struct GoToTarget {
    std::int64_t Offset = 0;
    std::string Refusal;  // empty when the text names an offset in the file
    GoToRefusal Reason = GoToRefusal::None;
    bool Ok() const { return Refusal.empty(); }
};

GoToTarget ParseGoToAddress(std::string_view text, std::int64_t fileSize);

// The refusal in English, for the command line (the window's dialog says it in Russian).
std::string EnglishRefusal(GoToRefusal reason, std::int64_t fileSize);

}  // namespace sorvel
