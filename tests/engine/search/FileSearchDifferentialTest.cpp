// Every scan kernel against the reference scan and against the definition of a match, on
// random contents, patterns, start offsets, read sizes and case tables; forwards and
// backwards, for texts and for exact bytes with wildcards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "SearchReference.h"
#include "search/FileSearch.h"
#include "search/FileSearchPattern.h"
#include "search/FileSearchScan.h"

namespace sorvel {
namespace {

using Rng = std::mt19937_64;

std::size_t Below(Rng& rng, std::size_t bound) { return bound == 0 ? 0 : rng() % bound; }

// Uniform bytes; a tiny alphabet (every byte a candidate); long runs of one byte; zeros.
std::string RandomContent(Rng& rng, std::size_t size) {
    std::string data(size, '\0');
    const std::string alphabet = std::string("aAbB \0", 6).substr(0, 1 + Below(rng, 6));
    switch (rng() % 4) {
        case 0:
            for (char& c : data) c = static_cast<char>(rng());
            break;
        case 1:
            for (char& c : data) c = alphabet[Below(rng, alphabet.size())];
            break;
        case 2:
            for (std::size_t i = 0; i < size; ++i)
                data[i] = Below(rng, 40) == 0 ? static_cast<char>(rng()) : alphabet[0];
            break;
        default:
            break;  // all zero bytes
    }
    return data;
}

// A piece of the content (sometimes in other case), bytes of its alphabet, or one byte
// repeated; now and then much longer than a vector.
std::string RandomPattern(Rng& rng, const std::string& data, const CaseTables& tables) {
    const std::size_t length = 1 + (rng() % 8 == 0 ? Below(rng, 300) : Below(rng, 24));
    std::string pattern;
    if (rng() % 2 == 0 && data.size() >= length) {
        pattern = data.substr(Below(rng, data.size() - length + 1), length);
        for (char& c : pattern) {
            const auto byte = static_cast<std::uint8_t>(c);
            if (rng() % 3 == 0)
                c = static_cast<char>(rng() % 2 ? tables.Upper[byte] : tables.Lower[byte]);
        }
    } else if (rng() % 2 == 0 && !data.empty()) {
        pattern.assign(length, data[Below(rng, data.size())]);
    } else {
        for (std::size_t k = 0; k < length; ++k)
            pattern += data.empty() ? 'a' : data[Below(rng, data.size())];
    }
    // A changed last byte makes near misses that fail only at the end.
    if (rng() % 4 == 0) pattern.back() = static_cast<char>(rng());
    return pattern;
}

// Arbitrary forms, not even a case relation: the kernels must not assume one.
CaseTables RandomTables(Rng& rng) {
    CaseTables tables;
    for (int c = 0; c < 256; ++c) {
        tables.Upper[c] = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : c);
        tables.Lower[c] = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : c);
    }
    return tables;
}

// The pattern of a text or of exact bytes, a third of them with wildcards (never all).
SearchPattern RandomSearchPattern(Rng& rng, const std::string& data, const CaseTables& tables) {
    const std::string text = RandomPattern(rng, data, tables);
    SearchPattern pattern = rng() % 2 == 0
                                ? SearchPattern::Text(text, tables)
                                : SearchPattern::Bytes({text, std::string(text.size(), '\xFF')});
    if (rng() % 3 == 0) {
        pattern.Any.assign(text.size(), false);
        for (std::size_t k = 0; k < text.size(); ++k) pattern.Any[k] = rng() % 3 == 0;
        pattern.Any[Below(rng, text.size())] = false;
    }
    return pattern;
}

// Runs of one letter in both cases, mostly a little shorter than the pattern, between
// single other bytes; about one run as long as the pattern or a little longer per text.
struct RunCase {
    std::string Data;
    std::string Pattern;
};
RunCase RandomRuns(Rng& rng, const CaseTables& tables, std::size_t size) {
    const auto letter = static_cast<std::uint8_t>(rng() % 2 ? 'a' + Below(rng, 26) : ' ');
    const std::size_t blockEdges[] = {31, 32, 33, 63, 64, 65};  // lanes a kernel tests at once
    const std::size_t n = rng() % 4 == 0   ? 1 + Below(rng, 150)
                          : rng() % 3 == 0 ? blockEdges[Below(rng, 6)]
                                           : 1 + Below(rng, 20);
    RunCase c{std::string(), std::string(n, static_cast<char>(letter))};
    while (c.Data.size() < size) {
        const bool longEnough = Below(rng, size) < n;
        const std::size_t shortfall = std::min<std::size_t>(n - 1, 1 + Below(rng, 3));
        const std::size_t run = longEnough ? n + Below(rng, 3) : n - shortfall;
        for (std::size_t k = 0; k < run; ++k)
            c.Data += static_cast<char>(rng() % 2 ? tables.Upper[letter] : tables.Lower[letter]);
        c.Data += static_cast<char>(Below(rng, 4) == 0 ? '\0' : '.');
    }
    c.Data.resize(size);  // the last run may touch the end
    return c;
}

void CompareOne(const std::string& data, const std::string& pattern, std::int64_t start,
                const CaseTables& tables, std::size_t reads, int round) {
    const auto size = static_cast<std::int64_t>(data.size());
    const ByteReader read = MemoryReader(data);
    const std::int64_t expected = FirstMatchByDefinition(data, pattern, start, tables);
    ASSERT_EQ(FindInSourceReference(read, size, pattern, start, tables), expected)
        << "reference, round " << round;
    for (const ScanKernel kernel : AvailableScanKernels()) {
        ScanSettings settings{.Kernel = kernel, .ReadBytes = reads};
        if (round % 2 == 0) {  // split into small pieces across threads
            settings.SplitFrom = 2;
            settings.Threads = 2 + round % 7;
            settings.PieceBytes = 1 + round * 37 % 700;
        }
        ASSERT_EQ(FindInSourceWith(read, size, pattern, start, tables, {}, settings), expected)
            << ScanKernelName(kernel) << ", round " << round << ", size " << size
            << ", pattern length " << pattern.size() << ", start " << start << ", reads " << reads
            << ", threads " << settings.Threads << ", pieces " << settings.PieceBytes;
    }
}

void CompareAll(Rng& rng, std::size_t maxSize, std::size_t readBytes, int rounds) {
    const CaseTables tables1251 = Cp1251CaseTables();
    for (int round = 0; round < rounds; ++round) {
        const std::string data = RandomContent(rng, Below(rng, maxSize + 1));
        const CaseTables tables = rng() % 4 == 0 ? RandomTables(rng) : tables1251;
        const std::string pattern = RandomPattern(rng, data, tables);
        const auto start = static_cast<std::int64_t>(Below(rng, data.size() + 3)) - 1;
        const std::size_t reads = readBytes != 0 ? readBytes : 1 + Below(rng, 3000);
        CompareOne(data, pattern, start, tables, reads, round);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(FileSearchDifferentialTest, SmallReadsCrossManyBoundaries) {
    Rng rng(20261222);
    CompareAll(rng, 4000, 0, 1500);
}

TEST(FileSearchDifferentialTest, FullSizeReads) {
    Rng rng(4242);
    CompareAll(rng, 3 * SearchReadBytes, SearchReadBytes, 12);
}

TEST(FileSearchDifferentialTest, BothDirectionsAndWildcards) {
    Rng rng(1703);
    const CaseTables tables1251 = Cp1251CaseTables();
    for (int round = 0; round < 1200; ++round) {
        const std::string data = RandomContent(rng, Below(rng, 5000));
        const CaseTables tables = rng() % 4 == 0 ? RandomTables(rng) : tables1251;
        const SearchPattern pattern = RandomSearchPattern(rng, data, tables);
        const auto size = static_cast<std::int64_t>(data.size());
        const auto from = static_cast<std::int64_t>(Below(rng, data.size() + 3)) - 1;
        const ByteReader read = MemoryReader(data);
        for (const SearchDirection direction :
             {SearchDirection::Forward, SearchDirection::Backward}) {
            const bool back = direction == SearchDirection::Backward;
            const std::int64_t expected = back ? LastMatchByDefinition(data, pattern, from)
                                               : FirstMatchByDefinition(data, pattern, from);
            for (const ScanKernel kernel : AvailableScanKernels()) {
                ScanSettings settings{.Kernel = kernel, .ReadBytes = 1 + Below(rng, 3000)};
                if (round % 2 == 0) {
                    settings.SplitFrom = 2;
                    settings.Threads = 2 + round % 5;
                    settings.PieceBytes = 1 + static_cast<std::int64_t>(Below(rng, 900));
                }
                ASSERT_EQ(
                    SearchInSourceWith(read, size, pattern, direction, from, {}, settings).Offset,
                    expected)
                    << ScanKernelName(kernel) << (back ? ", backwards" : ", forwards") << ", round "
                    << round << ", size " << size << ", pattern length " << pattern.Length()
                    << ", from " << from << ", reads " << settings.ReadBytes << ", pieces "
                    << settings.PieceBytes;
            }
        }
    }
}

TEST(FileSearchDifferentialTest, RunsOfOneCharacter) {
    Rng rng(1251);
    const CaseTables tables1251 = Cp1251CaseTables();
    for (int round = 0; round < 250; ++round) {
        const RunCase c = RandomRuns(rng, tables1251, 4000 + Below(rng, 24000));
        const auto start = static_cast<std::int64_t>(Below(rng, c.Data.size() / 4));
        const std::size_t reads[] = {4096 + Below(rng, 9000), 65536, SearchReadBytes};
        CompareOne(c.Data, c.Pattern, start, tables1251, reads[Below(rng, 3)], round);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// A stretch full of runs a little too short, which makes a kernel count runs, then a quiet
// one, where the letter stands alone now and then, which makes it go back to its filter,
// then runs again. The one run long enough lies at every offset in turn, so that it also lies
// across where the count handed back and across the count's last blocks.
TEST(FileSearchDifferentialTest, RunsBetweenQuietStretches) {
    Rng rng(866);
    const CaseTables tables1251 = Cp1251CaseTables();
    for (const auto& sought : {std::pair<std::size_t, char>{2, ' '}, {12, 'k'}, {65, ' '}}) {
        // Named apart: clang before 16 takes no structured binding into a lambda.
        const std::size_t n = sought.first;
        const char letter = sought.second;
        const std::string pattern(n, letter);
        std::string data;
        const auto runs = [&](std::size_t size) {
            for (const std::size_t end = data.size() + size; data.size() < end;) {
                for (std::size_t k = n - std::min<std::size_t>(n - 1, 1 + Below(rng, 2)); k > 0;
                     --k)
                    data += static_cast<char>(rng() % 2 ? tables1251.Upper[letter] : letter);
                data += '.';
            }
        };
        runs(1200);
        for (std::size_t k = 0; k < 9000; ++k) {
            const bool alone = Below(rng, 500) == 0 && data.back() != letter;
            data += alone ? letter : static_cast<char>('0' + Below(rng, 10));
        }
        runs(1200);
        ASSERT_EQ(FirstMatchByDefinition(data, pattern, 0, tables1251), -1);
        const std::size_t size = data.size();
        data.append(KernelSlack, '.');
        const std::string plain = data;
        const PreparedPattern prepared = PreparePattern(pattern, tables1251);
        for (std::size_t at = 0; at + n <= size; ++at) {
            data.replace(at, n, pattern);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
            const std::int64_t expected = FirstMatchByDefinition(
                data, pattern, static_cast<std::int64_t>(at - std::min(at, n)), tables1251);
            for (const ScanKernel kernel : AvailableScanKernels()) {
                ASSERT_EQ(FinderFor(kernel)(prepared, bytes, size), expected)
                    << ScanKernelName(kernel) << ", pattern length " << n << ", run at " << at;
            }
            data.replace(at, n, plain, at, n);
        }
    }
}

// Fifteen threads, as many as a large machine gives the scan, over random piece sizes with
// occurrences placed on the pieces' edges: ending at one, across one, starting at one. The
// text around them is made of the pattern's own bytes, so near misses cross edges too.
TEST(FileSearchDifferentialTest, FifteenThreadsWithHitsOnPieceEdges) {
    Rng rng(15);
    const CaseTables tables1251 = Cp1251CaseTables();
    for (int round = 0; round < 300; ++round) {
        const auto piece = static_cast<std::int64_t>(1 + Below(rng, 600));
        const auto pieces = static_cast<std::int64_t>(15 + Below(rng, 30));
        std::string data = RandomContent(rng, static_cast<std::size_t>(piece * pieces) +
                                                  Below(rng, static_cast<std::size_t>(piece)));
        if (data.empty()) continue;
        const std::string text = RandomPattern(rng, data, tables1251);
        const auto n = static_cast<std::int64_t>(text.size());
        for (std::size_t hits = 1 + Below(rng, 4); hits > 0; --hits) {
            const std::int64_t edge = piece * static_cast<std::int64_t>(1 + Below(rng, pieces));
            const std::int64_t at =
                edge - n + static_cast<std::int64_t>(Below(rng, text.size() + 1));
            if (at >= 0 && at + n <= static_cast<std::int64_t>(data.size()))
                data.replace(static_cast<std::size_t>(at), text.size(), text);
        }
        const SearchPattern pattern = SearchPattern::Text(text, tables1251);
        const auto size = static_cast<std::int64_t>(data.size());
        const ByteReader read = MemoryReader(data);
        const auto from = static_cast<std::int64_t>(Below(rng, data.size() + 1));
        for (const SearchDirection direction :
             {SearchDirection::Forward, SearchDirection::Backward}) {
            const bool back = direction == SearchDirection::Backward;
            const std::int64_t expected = back ? LastMatchByDefinition(data, pattern, from)
                                               : FirstMatchByDefinition(data, pattern, from);
            const ScanSettings settings{.ReadBytes = 1 + Below(rng, 700),
                                        .SplitFrom = 2,
                                        .Threads = 15,
                                        .PieceBytes = piece};
            ASSERT_EQ(SearchInSourceWith(read, size, pattern, direction, from, {}, settings).Offset,
                      expected)
                << (back ? "backwards" : "forwards") << ", round " << round << ", size " << size
                << ", pieces of " << piece << ", pattern length " << n << ", from " << from
                << ", reads " << settings.ReadBytes;
        }
    }
}

// Guard bytes: past the end of what a kernel scans lie bytes that would complete a match;
// the kernel may load them but must not count them.
TEST(FileSearchDifferentialTest, KernelsIgnoreBytesPastTheEnd) {
    Rng rng(64);
    const CaseTables tables1251 = Cp1251CaseTables();
    for (int round = 0; round < 300; ++round) {
        RunCase c = RandomRuns(rng, tables1251, 1 + Below(rng, 20000));
        if (round % 2 == 0) c.Pattern = RandomPattern(rng, c.Data, tables1251);
        const PreparedPattern prepared = PreparePattern(c.Pattern, tables1251);
        // The text ends in the pattern's first j bytes, the bytes past it hold the rest.
        const std::size_t j = Below(rng, c.Pattern.size());
        c.Data += c.Pattern.substr(0, j);
        std::string buffer = c.Data + c.Pattern.substr(j);
        while (buffer.size() < c.Data.size() + KernelSlack) buffer += c.Pattern;
        const std::int64_t expected = FirstMatchByDefinition(c.Data, c.Pattern, 0, tables1251);
        for (const ScanKernel kernel : AvailableScanKernels()) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
            ASSERT_EQ(FinderFor(kernel)(prepared, bytes, c.Data.size()), expected)
                << ScanKernelName(kernel) << ", round " << round << ", size " << c.Data.size()
                << ", pattern length " << c.Pattern.size();
        }
    }
}

}  // namespace
}  // namespace sorvel
