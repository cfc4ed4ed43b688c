#pragma once
// The two engines behind a RegexPattern and a RegexScratch. Internal to the search.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <hs/hs.h>
#include <pcre2.h>

#include <cstddef>

#include "search/RegexPattern.h"

namespace sorvel {

struct RegexPattern::Engines {
    hs_database_t* Scan = nullptr;      // streaming, reports where matches end
    pcre2_code* Check = nullptr;        // leftmost-first, JIT-compiled where the platform can
    hs_scratch_t* Prototype = nullptr;  // cloned for each scratch
    ~Engines();
};

struct RegexScratch::Parts {
    hs_scratch_t* Scan = nullptr;
    pcre2_match_data* Match = nullptr;
    pcre2_match_context* Context = nullptr;
    pcre2_jit_stack* Stack = nullptr;
    ~Parts();
};

// Vectorscan's block scan, and the platform its databases are compiled for. Debian 12's
// Vectorscan 5.4.9 loses matches in its AVX-512 code (a run of \w or a class before a literal,
// depending on the buffer's alignment), and its dispatcher picks that code wherever the
// processor has AVX-512: where the library exports the scan of each processor family, the
// AVX2 one (or an older one) is called directly, with databases compiled for it.
using BlockScan = hs_error_t (*)(const hs_database_t*, const char*, unsigned, unsigned,
                                 hs_scratch_t*, match_event_handler, void*);
BlockScan ChosenBlockScan();

// The length of the well-formed UTF-8 sequence at `at`, or 0 (also for one cut by `end`).
std::size_t Utf8Length(const unsigned char* at, const unsigned char* end);
hs_platform_info_t ChosenScanPlatform();

}  // namespace sorvel
