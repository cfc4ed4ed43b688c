/*
 * Checks the search for a byte pattern in a file, with letter case ignored: it must give the same
 * offset, or -1, whichever kernel, read size or split across threads does the scan.
 * ExpectEveryScan puts one query to the reference, to FindInFile and to each available kernel,
 * unsplit and split, and wants one answer. Where a real file won't do, a ByteReader made in the
 * test stands for a source that is enormous or fails at a chosen offset. Other tests work through
 * the callbacks in FileSearchOptions, which count events, ask for a stop, throw, or change the
 * caller's variables in mid-scan.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "ScanWays.h"
#include "SearchReference.h"
#include "TempFolder.h"
#include "files/FileError.h"
#include "search/FileSearch.h"
#include "search/FileSearchScan.h"

namespace sorvel {
namespace {

using test::With;

// Shared by all the tests here and const, so a test that needs to spoil its tables takes a copy
// first.
const CaseTables Tables1251 = Cp1251CaseTables();
constexpr std::int64_t GiB = std::int64_t{1} << 30;
constexpr std::int64_t MiB = std::int64_t{1} << 20;

// FindInFile with a chosen kernel, read size and split.
std::int64_t FindInFileWith(const std::string& path, std::string_view pattern, std::int64_t start,
                            const CaseTables& tables, const FileSearchOptions& options,
                            const ScanSettings& settings) {
    // SearchFile supplies the reader and the size, and expects a SearchHit back, so the plain
    // offset is wrapped in braces on the way in and unwrapped by .Offset at the end.
    return SearchFile(
               path,
               [&](const ByteReader& read, std::int64_t size) -> SearchHit {
                   return {FindInSourceWith(read, size, pattern, start, tables, options, settings)};
               })
        .Offset;
}

// The reference and every kernel this processor runs must all give `expected`.
void ExpectEveryScan(const std::string& path, const std::string& pattern, std::int64_t start,
                     std::int64_t expected, const std::string& what) {
    // With the reference held to the same number, a wrong expectation in a test shows up here as
    // well, not just as a disagreement with the kernels.
    EXPECT_EQ(FindInFileReference(path, pattern, start, Tables1251), expected) << what;
    EXPECT_EQ(FindInFile(path, pattern, start, Tables1251, FastSearchOptions()), expected) << what;
    for (const ScanKernel kernel : AvailableScanKernels()) {
        ScanSettings settings{.Kernel = kernel};
        EXPECT_EQ(FindInFileWith(path, pattern, start, Tables1251, {}, settings), expected)
            << what << " (" << ScanKernelName(kernel) << ")";
        // Assigning the whole struct puts the fields not named here back to their defaults. The
        // 5000-character pattern is longer than these 4096 bytes, so its occurrence cannot fit
        // inside one piece of that size and has to be found across an edge.
        settings = {.Kernel = kernel, .SplitFrom = 2, .Threads = 4, .PieceBytes = 4096};
        EXPECT_EQ(FindInFileWith(path, pattern, start, Tables1251, {}, settings), expected)
            << what << " (" << ScanKernelName(kernel) << ", split)";
    }
}

// The dot has no other case and occurs in no pattern searched for here, so filler cannot produce a
// match by accident.
std::string Filler(std::size_t size) { return std::string(size, '.'); }

// The fixed seed repeats the text from run to run. The language leaves open which rng() call in
// the sum runs first, so another compiler may give other letters; callers should cut their
// patterns out of the result, as the cases below do, and not rely on particular letters.
std::string RandomLetters(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 26);
    return bytes;
}

TEST(FileSearchTest, CasesOfTheSearch) {
    // Each capital here is 0x20 below its small letter (EF and CF, F0 and D0). The yo pair B8 and
    // A8 and the dje pair 90 and 80 lie only 0x10 apart, so a search that just flipped one fixed
    // bit would pass these words and fail those cases.
    const std::string cyrSmall = "\xEF\xF0\xE8\xE2\xE5\xF2";  // привет
    const std::string cyrCaps = "\xCF\xD0\xC8\xC2\xC5\xD2";   // ПРИВЕТ
    const std::string cyrMixed = "\xCF\xF0\xC8\xE2\xC5\xF2";  // ПрИвЕт
    const std::string letters = RandomLetters(40000, 7);
    struct Case {
        const char* What;
        // A std::string carries its length, which keeps the five zero bytes of one case from
        // reading as an empty text.
        std::string Content;
        std::string Pattern;
        std::int64_t Start;
        std::int64_t Expected;
    };
    // An occurrence counts only if its first byte is at or after Start, hence -1 for "abc" at 15
    // with a start of 16. Offset 8206 places "wxyz" over 8206 to 8209, across 8208, which is 8192
    // bytes after the start of 16. The 1000 letters from 8000 cross 8192, and the 5000 from 22076
    // run to 27075, across 24576. "xyz" at 97 takes bytes 97 to 99, the last of 100, while "xy" at
    // 98 leaves no room for the third letter.
    const Case cases[] = {
        {"exactly at the start offset", With(Filler(100), 16, "abc"), "abc", 16, 16},
        {"one byte before the start", With(Filler(100), 15, "abc"), "abc", 16, -1},
        {"the next one after the start", With(With(Filler(100), 15, "abc"), 40, "abc"), "abc", 16,
         40},
        {"across a block boundary", With(Filler(20000), 8206, "wxyz"), "wxyz", 16, 8206},
        {"across a read boundary", With(Filler(2 * SearchReadBytes), SearchReadBytes - 2, "key"),
         "key", 5, SearchReadBytes - 2},
        {"ending at the last byte", With(Filler(100), 97, "xyz"), "xyz", 0, 97},
        {"longer than what remains", With(Filler(100), 98, "xy"), "xyz", 0, -1},
        {"longer than the file", "ab", "abc", 0, -1},
        {"start past the end", With(Filler(100), 10, "abc"), "abc", 100, -1},
        {"Latin in any case", With(Filler(100), 30, "aBc"), "ABC", 0, 30},
        {"Cyrillic capitals", With(Filler(100), 20, cyrCaps), cyrSmall, 0, 20},
        {"Cyrillic mixed", With(Filler(100), 20, cyrMixed), cyrSmall, 0, 20},
        {"Cyrillic small", With(Filler(100), 20, cyrSmall), cyrCaps, 0, 20},
        {"yo in both cases", With(Filler(100), 50, "\xA8"), "\xB8", 0, 50},
        {"dje by the system's case forms", With(Filler(100), 50, "\x80"), "\x90", 0, 50},
        {"zero bytes", With(Filler(100), 60, std::string(5, '\0')), std::string(5, '\0'), 0, 60},
        {"1000 characters", letters, letters.substr(8000, 1000), 16, 8000},
        {"5000 characters", letters, letters.substr(3 * 8192 - 2500, 5000), 16, 3 * 8192 - 2500},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Write("file", c.Content);
        ExpectEveryScan(path, c.Pattern, c.Start, c.Expected, c.What);
    }
}

// An empty name, a missing file, a folder, an empty file and an empty pattern all give -1 and do
// not throw, unlike a read that fails in mid-scan. The last check finds "abc" in the same file,
// which shows that the -1 for the empty pattern comes from the pattern.
TEST(FileSearchTest, NothingToSearchGivesMinusOne) {
    test::TempFolder folder;
    const std::string file = folder.Write("file", "abc");
    const std::string empty = folder.Write("empty", "");
    const FileSearchOptions fast = FastSearchOptions();
    EXPECT_EQ(FindInFile("", "abc", 0, Tables1251, fast), -1);
    EXPECT_EQ(FindInFile(folder.PathOf("missing"), "abc", 0, Tables1251, fast), -1);
    EXPECT_EQ(FindInFile(folder.Path(), "abc", 0, Tables1251, fast), -1);
    EXPECT_EQ(FindInFile(empty, "abc", 0, Tables1251, fast), -1);
    EXPECT_EQ(FindInFile(file, "", 0, Tables1251, fast), -1);
    EXPECT_EQ(FindInFile(file, "abc", 0, Tables1251, fast), 0);
}

TEST(FileSearchTest, OffsetsPastFourGiB) {
    test::TempFolder folder;
    const std::int64_t four = 4 * GiB;
    // "Sorvel" has three bytes on each side of 4 GiB, so an offset cut to 32 bits anywhere in the
    // scan would give a wrong answer.
    const std::string path = folder.WriteSparse("sparse", four + 8 * MiB,
                                                {{four - 3, "Sorvel"}, {four + 4097, "Marker"}});
    // Starting 1 MiB before the boundary keeps each scan to about 9 MiB instead of over 4 GiB,
    // which matters with every kernel run twice.
    ExpectEveryScan(path, "sorvel", four - MiB, four - 3, "across 4 GiB");
    ExpectEveryScan(path, "MARKER", four - 2, four + 4097, "past 4 GiB");
    // The start is one byte past the first letter of "Marker", so the rest of that word must not
    // count.
    ExpectEveryScan(path, "marker", four + 4098, -1, "after the last one");
}

TEST(FileSearchTest, EventsAfterEvery101BlocksOfBytes) {
    test::TempFolder folder;
    const std::int64_t size = 10 * MiB;
    const std::string path = folder.WriteSparse("sparse", size, {});
    for (const ScanKernel kernel : AvailableScanKernels()) {
        int calls = 0;
        ScanSettings settings{.Kernel = kernel};
        // The callback holds a reference to calls, so setting calls to zero is enough to count the
        // next scan with the same options.
        const FileSearchOptions options = FastSearchOptions([&calls] { ++calls; });
        EXPECT_EQ(FindInFileWith(path, "x", 0, Tables1251, options, settings), -1);
        // The division drops a last stretch shorter than SearchEventBytes: events are due after
        // full periods, not once more at the end of the file.
        EXPECT_EQ(calls, size / static_cast<std::int64_t>(SearchEventBytes));
        // The read size changes nothing about how often events run.
        for (const std::size_t readBytes : {8192, 100000}) {
            calls = 0;
            settings.ReadBytes = readBytes;
            EXPECT_EQ(FindInFileWith(path, "x", 0, Tables1251, options, settings), -1);
            EXPECT_EQ(calls, size / static_cast<std::int64_t>(SearchEventBytes)) << readBytes;
        }
    }
}

// A stop asked for in the events ends the scan right after them, as Stopped, in one thread
// or split, either way; the progress the events see only grows, and never claims bytes
// not yet scanned. Without a stop the events come as often backwards as forwards, and
// several patterns read the bytes once.
TEST(FileSearchTest, StopAtTheNextEventsAndProgress) {
    test::TempFolder folder;
    const std::int64_t size = 10 * MiB;
    const std::string path = folder.WriteSparse("sparse", size, {});
    // One pattern, and three of different lengths in one pass.
    const std::vector<std::vector<SearchPattern>> patternSets = {
        {SearchPattern::Text("x", Tables1251)},
        {SearchPattern::Text("xyz", Tables1251), SearchPattern::Text("x", Tables1251),
         SearchPattern::Text("wvutsrqp", Tables1251)}};
    const auto periods = size / static_cast<std::int64_t>(SearchEventBytes);
    for (const std::vector<SearchPattern>& patterns : patternSets) {
        for (const ScanSettings& settings :
             {ScanSettings{.Threads = 1},
              ScanSettings{.SplitFrom = 2, .Threads = 4, .PieceBytes = 1 << 20}}) {
            for (const SearchDirection direction :
                 {SearchDirection::Forward, SearchDirection::Backward}) {
                const bool back = direction == SearchDirection::Backward;
                SCOPED_TRACE(testing::Message()
                             << patterns.size() << " patterns, " << settings.Threads << " threads"
                             << (back ? ", backwards" : ""));
                // The value serves as both trigger and expected count: 3 stops in the third
                // callback, 0 is asked for before the scan and allows no callback, and -1 can
                // never equal calls, so all periods run.
                for (const int stopAt :
                     {3, 0, -1}) {  // at the third events, before the start, never
                    std::stop_source stop;
                    if (stopAt == 0) stop.request_stop();
                    int calls = 0;
                    std::vector<SearchProgress> seen;
                    FileSearchOptions options;
                    // Neither seen nor calls is guarded by a lock, so the test depends on the
                    // callbacks running one at a time even when four threads scan.
                    options.Progress = [&](const SearchProgress& progress) {
                        seen.push_back(progress);
                    };
                    options.ProcessEvents = [&] {
                        if (++calls == stopAt) stop.request_stop();
                    };
                    options.Stop = stop.get_token();
                    const SearchHit hit =
                        SearchFile(path, [&](const ByteReader& read, std::int64_t) {
                            return SearchAnyInSourceWith(read, size, patterns, direction,
                                                         back ? size : 0, options, settings);
                        });
                    EXPECT_EQ(hit, (SearchHit{-1, stopAt >= 0})) << stopAt;
                    EXPECT_EQ(calls, stopAt >= 0 ? stopAt : periods) << stopAt;
                    // Progress and ProcessEvents must come in pairs: one report for each run of
                    // the events.
                    ASSERT_EQ(seen.size(), static_cast<std::size_t>(calls));
                    for (std::size_t k = 0; k < seen.size(); ++k) {
                        const SearchProgress& p = seen[k];
                        EXPECT_EQ(p.Total, size);
                        // Index k counts from 0, so the first report must already cover one full
                        // period and the third at least three.
                        EXPECT_GE(p.Scanned, static_cast<std::int64_t>((k + 1) * SearchEventBytes));
                        EXPECT_LE(p.Scanned, size);
                        // Going backwards, Reached falls from size, so size - Reached is the
                        // length done without a gap. Scanned may be larger, since split pieces can
                        // finish out of order, but never smaller.
                        EXPECT_LE(back ? size - p.Reached : p.Reached, p.Scanned) << k;
                        if (k > 0) {
                            EXPECT_GE(p.Scanned, seen[k - 1].Scanned);
                            EXPECT_GE(back ? seen[k - 1].Reached : p.Reached,
                                      back ? p.Reached : seen[k - 1].Reached);
                        }
                    }
                }
            }
        }
    }
}

// A source that claims exabytes (as a sparse file may) is split into a bounded number of
// pieces: the scan starts at once and stops when told.
TEST(FileSearchTest, AHugeSourceStartsAndStops) {
    // The reader fills any request in full and ignores the offset, so a source of 2^62 bytes needs
    // no storage.
    const ByteReader zeros = [](std::int64_t, void* buffer, std::size_t count) {
        std::memset(buffer, 0, count);
        return count;
    };
    std::stop_source stop;
    int calls = 0;
    FileSearchOptions options = FastSearchOptions([&] {
        ++calls;
        stop.request_stop();
    });
    const SearchPattern pattern = SearchPattern::Text("x", Tables1251);
    for (const SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
        calls = 0;
        // A requested stop cannot be withdrawn, so each direction needs a new source. The callback
        // refers to the variable and therefore stops the new one, but options.Stop must be fetched
        // again, or it would still belong to the old source.
        stop = std::stop_source();
        options.Stop = stop.get_token();
        EXPECT_EQ(SearchInSource(zeros, std::int64_t{1} << 62, pattern, direction,
                                 direction == SearchDirection::Forward ? 0 : std::int64_t{1} << 62,
                                 options),
                  (SearchHit{-1, true}));
        EXPECT_EQ(calls, 1);
    }
}

// Events may open another file, retype the search text or extend the file: the scan
// goes on with what it had at its start.
TEST(FileSearchTest, EventsCannotDisturbTheScan) {
    test::TempFolder folder;
    const std::int64_t size = 3 * SearchEventBytes;
    std::string path = folder.WriteSparse("sparse", size, {{size - 100, "needle"}});
    std::string pattern = "needle";
    // A copy, because the callback overwrites both tables and Tables1251 must stay intact for the
    // other tests.
    CaseTables tables = Tables1251;
    // These are the very variables passed to FindInFile below. The needle lies in the last of
    // three periods, so events run before it is reached: a scan that went back to path would find
    // "needle" at 0, and one that went back to pattern would look for "other".
    FileSearchOptions options = FastSearchOptions([&] {
        path = folder.Write("other", "needle");
        pattern = "other";
        tables.Upper.fill('x');
        tables.Lower.fill('x');
    });
    EXPECT_EQ(FindInFile(path, pattern, 0, tables, options), size - 100);

    // Bytes added during the scan lie past the size it read at its start.
    const std::string grown = folder.WriteSparse("grown", size, {});
    options.ProcessEvents = [&] { folder.WriteSparse("grown", size + 100, {{size + 10, "late"}}); };
    EXPECT_EQ(FindInFile(grown, "late", 0, Tables1251, options), -1);
}

// A source that fails past `failAt`, as a disk error would.
ByteReader FailingPast(const std::string& data, std::int64_t failAt) {
    // The reader keeps a reference to data, which must outlive it. A request that merely crosses
    // failAt throws as a whole and copies nothing, even if it begins before that offset.
    return [&data, failAt](std::int64_t offset, void* buffer, std::size_t count) -> std::size_t {
        if (offset + static_cast<std::int64_t>(count) > failAt) throw FileError("/disk/file", EIO);
        std::memcpy(buffer, data.data() + offset, count);
        return count;
    };
}

// A read error ends the search only where a search in file order would meet it, whichever
// thread reads those bytes.
TEST(FileSearchTest, ReadErrorsInFileOrder) {
    const std::string data = With(Filler(4 * SearchReadBytes), 1000, "abc");
    const auto size = static_cast<std::int64_t>(data.size());
    const ByteReader failing = FailingPast(data, size - 10);
    // The value 2 lets the scan split, so another thread may hit the bad bytes at the end while
    // "abc" at 1000 is still being looked for; 1 << 40 is far too large for this source and keeps
    // it in one thread.
    for (const std::int64_t splitFrom : {std::int64_t{2}, std::int64_t{1} << 40}) {
        const ScanSettings settings{.SplitFrom = splitFrom, .Threads = 3, .PieceBytes = 100000};
        EXPECT_EQ(FindInSourceWith(failing, size, "abc", 0, Tables1251, {}, settings), 1000);
        // From 2000 on there is no "abc", so the search must run into the last ten bytes and pass
        // the error on.
        EXPECT_THROW(FindInSourceWith(failing, size, "abc", 2000, Tables1251, {}, settings),
                     FileError);
        const std::vector<SearchPattern> several = {SearchPattern::Text("abcd", Tables1251),
                                                    SearchPattern::Text("bc", Tables1251)};
        // "abcd" is absent, since a dot follows "abc" at 1000, so the hit is "bc" at 1001, and the
        // last field is its index in the list, 1.
        EXPECT_EQ(SearchAnyInSourceWith(failing, size, several, SearchDirection::Forward, 0, {},
                                        settings),
                  (SearchHit{1001, false, 1}));
        EXPECT_THROW(SearchAnyInSourceWith(failing, size, several, SearchDirection::Forward, 2000,
                                           {}, settings),
                     FileError);
    }
}

// The count includes the "." and ".." entries and the descriptor opendir itself holds, so only the
// difference between two calls means anything.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) ++count;
        ::closedir(dir);
    }
    return count;
}

TEST(FileSearchTest, FileClosedOnEveryPath) {
    test::TempFolder folder;
    const std::string path = folder.WriteSparse("sparse", 2 * SearchEventBytes, {{100, "abc"}});
    const int before = OpenDescriptors();
    FileSearchOptions options = FastSearchOptions();
    EXPECT_EQ(FindInFile(path, "abc", 0, Tables1251, options), 100);
    EXPECT_EQ(FindInFile(path, "xyz", 0, Tables1251, options), -1);
    // The pattern is absent and the file is two periods long, so the scan is sure to reach the
    // events. The exception must come through to the caller, with the file closed on the way.
    options.ProcessEvents = [] { throw std::runtime_error("closed by the user"); };
    EXPECT_THROW(FindInFile(path, "xyz", 0, Tables1251, options), std::runtime_error);
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace sorvel
