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

struct GoToTarget {
    std::int64_t Offset = 0;
    std::string Refusal;  // empty when the text names an offset in the file
    bool Ok() const { return Refusal.empty(); }
};

GoToTarget ParseGoToAddress(std::string_view text, std::int64_t fileSize);

}  // namespace sorvel
