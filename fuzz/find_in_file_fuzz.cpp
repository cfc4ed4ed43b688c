// The in-file search: every scan kernel, over arbitrary bytes, patterns, start offsets,
// read sizes and case tables, must give the reference scan's offset, which must be the
// first match by definition; backwards from the same offset, the last match before it; and
// for the pattern's bytes taken exactly, with each '?' as a wildcard, both ways. Now and
// then the same search runs through a real file.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzFile.h"
#include "SearchReference.h"
#include "search/FileSearch.h"
#include "search/FileSearchScan.h"

namespace sorvel {
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The system's forms, or forms the input chooses (any byte for any byte).
CaseTables ChosenTables(FuzzedDataProvider& input) {
    CaseTables tables = Cp1251CaseTables();
    if (input.ConsumeBool()) {
        for (int changes = input.ConsumeIntegralInRange(0, 16); changes > 0; --changes) {
            const auto c = input.ConsumeIntegral<std::uint8_t>();
            tables.Upper[c] = input.ConsumeIntegral<std::uint8_t>();
            tables.Lower[c] = input.ConsumeIntegral<std::uint8_t>();
        }
    }
    return tables;
}

// The rest of the input, repeated: long texts of few distinct bytes reach the kernels'
// paths for data full of one byte.
std::string ChosenData(FuzzedDataProvider& input, int copies) {
    const std::string piece = input.ConsumeRemainingBytesAsString();
    std::string data;
    for (int i = 0; i < copies && data.size() < 65536; ++i) data += piece;
    return data;
}

// A character repeated n times, and a text of runs of it in either form, each of n - 2 to
// n + 2 bytes as the input says, between single other bytes: the data on which the
// kernels count runs instead of testing positions.
void ChosenRuns(FuzzedDataProvider& input, const CaseTables& tables, std::string& pattern,
                std::string& data) {
    const auto c = input.ConsumeIntegral<std::uint8_t>();
    const auto n = input.ConsumeIntegralInRange<std::size_t>(1, 140);
    const auto other = static_cast<char>(input.ConsumeIntegral<std::uint8_t>());
    pattern.assign(n, static_cast<char>(c));
    for (const char length : input.ConsumeRemainingBytesAsString()) {
        const std::size_t run =
            n + static_cast<std::size_t>(length & 7) - std::min<std::size_t>(n, 4);
        for (std::size_t k = 0; k < run && data.size() < 65536; ++k)
            data += static_cast<char>((length & 8) != 0 ? tables.Upper[c] : tables.Lower[c]);
        data += other;
    }
}

}  // namespace
}  // namespace sorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace sorvel;
    FuzzedDataProvider input(bytes, size);
    const CaseTables tables = ChosenTables(input);
    const auto startBack = input.ConsumeIntegralInRange<std::int64_t>(-1, 70000);
    const std::size_t readBytes =
        input.ConsumeBool() ? SearchReadBytes : input.ConsumeIntegralInRange<std::size_t>(1, 20000);
    const bool throughFile = input.ConsumeIntegralInRange(0, 15) == 0;
    const bool split = input.ConsumeBool();
    std::string pattern;
    std::string data;
    if (input.ConsumeBool()) {
        ChosenRuns(input, tables, pattern, data);
    } else {
        pattern = input.ConsumeRandomLengthString(400);
        data = ChosenData(input, input.ConsumeIntegralInRange(1, 64));
    }
    // Mostly a start within the data, counted back from its end.
    const std::int64_t start =
        std::max<std::int64_t>(-1, static_cast<std::int64_t>(data.size()) - startBack);

    const std::int64_t expected = FirstMatchByDefinition(data, pattern, start, tables);
    const auto total = static_cast<std::int64_t>(data.size());
    const ByteReader read = MemoryReader(data);
    const SearchPattern text = SearchPattern::Text(pattern, tables);
    BytePattern exact{pattern, std::string(pattern.size(), '\xFF')};
    for (std::size_t k = 0; k < pattern.size(); ++k)
        if (pattern[k] == '?') exact.Mask[k] = '\0';
    const SearchPattern exactBytes = SearchPattern::Bytes(exact);
    Require(FindInSourceReference(read, total, pattern, start, tables) == expected);
    for (const ScanKernel kernel : AvailableScanKernels()) {
        ScanSettings settings{.Kernel = kernel, .ReadBytes = readBytes};
        if (split) {  // small pieces across threads (not so small that a run takes seconds)
            settings.SplitFrom = 2;
            settings.Threads = 4;
            settings.PieceBytes = static_cast<std::int64_t>(readBytes % 4096) + 256;
        }
        Require(FindInSourceWith(read, total, pattern, start, tables, {}, settings) == expected);
        for (const SearchPattern* searched : {&text, &exactBytes}) {
            Require(SearchInSourceWith(read, total, *searched, SearchDirection::Forward, start, {},
                                       settings)
                        .Offset == FirstMatchByDefinition(data, *searched, start));
            Require(SearchInSourceWith(read, total, *searched, SearchDirection::Backward, start, {},
                                       settings)
                        .Offset == LastMatchByDefinition(data, *searched, start));
        }
    }
    if (throughFile) {
        const auto& file = fuzz::FuzzFile::Instance();
        file.Write(data, 0, total);
        Require(FindInFile(file.Path(), pattern, start, tables, FastSearchOptions()) == expected);
    }
    return 0;
}
