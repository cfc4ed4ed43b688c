#pragma once
// sorvel-dump --read: lines of a file as the line view reads them, and --detect.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "text/CodePageModes.h"

namespace sorvel {

struct LineRequest {
    std::string File;
    std::optional<std::int64_t> Line;    // 1-based; line 1 when neither is given
    std::optional<std::int64_t> Offset;  // the line holding this byte
    std::int64_t Count = 23;
    bool Number = false;               // "%6d\t" first, as cat -n
    std::optional<CodePageMode> Mode;  // nothing: the mode the file's encoding is found in
    bool Raw = false;                  // the lines' bytes, their ends included
};

// Writes the lines to `out`. Returns the exit status: 0, or 1 with `error` set (a file that
// cannot be read, a line or an offset past the file's end). Throws nothing.
int WriteLines(const LineRequest& request, std::FILE* out, std::string& error);

}  // namespace sorvel
