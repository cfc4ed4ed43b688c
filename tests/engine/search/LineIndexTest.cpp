// The sparse line index against a reference count: line numbers at random offsets, line
// starts, the lines of the file, a count stopped once it has enough, a file that shrank.
#include "search/LineIndex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>

#include "TempFolder.h"

namespace sorvel {
namespace {

// 3 MiB of lines of random lengths (a few of them long), so that the count spans batches.
std::string RandomLines(std::uint32_t seed, bool finalLf) {
    std::mt19937 random(seed);
    std::string bytes;
    while (bytes.size() < std::size_t{3} * 1024 * 1024) {
        bytes.append(random() % 50 == 0 ? random() % 200000 : random() % 120, 'x');
        bytes += '\n';
    }
    if (!finalLf) bytes += "tail";
    return bytes;
}

// A counted index against a reference count of `bytes`: its lines, and line numbers and
// starts at random places.
void ExpectMatchesTheBytes(const LineIndex& index, const std::string& bytes) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    ASSERT_TRUE(index.Complete());
    std::vector<std::int64_t> starts{0};
    for (std::int64_t i = 0; i < size; ++i)
        if (bytes[static_cast<std::size_t>(i)] == '\n' && i + 1 < size) starts.push_back(i + 1);
    EXPECT_EQ(index.Lines(), static_cast<std::int64_t>(starts.size()));

    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
        const std::int64_t at = static_cast<std::int64_t>(random()) % size;
        // The lines starting at or before `at` but the first, which follow the LFs before it.
        const auto lfs = std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1;
        ASSERT_EQ(index.LfsBefore(at), lfs) << at;
        const std::int64_t line = 1 + static_cast<std::int64_t>(random() % starts.size());
        ASSERT_EQ(index.LineStart(line), starts[static_cast<std::size_t>(line - 1)]) << line;
    }
    EXPECT_EQ(index.LineStart(static_cast<std::int64_t>(starts.size()) + 1), std::nullopt);
    EXPECT_EQ(index.LineStart(0), std::nullopt);
    EXPECT_EQ(index.LineNumberAt(size), index.LfsBefore(size).value() + 1);
}

TEST(LineIndex, NumbersAndStartsMatchAReferenceCount) {
    test::TempFolder folder;
    for (const int threads : {1, 4}) {
        for (const bool finalLf : {true, false}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, final LF " << finalLf);
            const std::string bytes = RandomLines(11, finalLf);
            LineIndex index(folder.Write("f", bytes), static_cast<std::int64_t>(bytes.size()));
            EXPECT_EQ(index.LineNumberAt(100), std::nullopt);  // nothing counted yet
            index.Count({}, threads);
            ExpectMatchesTheBytes(index, bytes);
        }
    }
}

// A file that grew keeps the blocks counted and counts on from there, whether the count had
// finished or stopped early, the old end in a block or at one's edge.
TEST(LineIndex, AGrownFileIsCountedOnFromTheBlocksCounted) {
    test::TempFolder folder;
    const std::string lines = RandomLines(3, true);
    const std::int64_t edge = std::int64_t{40} * LineIndexBlockBytes;  // a batch's middle
    const struct {
        const char* What;
        std::string Before;
        std::int64_t EnoughLfs;  // where the first count stops
        std::string Added;
    } cases[] = {
        {"finished, a few bytes more", lines.substr(0, 1000000), INT64_MAX, "one\ntwo"},
        {"finished at a block's edge", lines.substr(0, static_cast<std::size_t>(edge)), INT64_MAX,
         lines.substr(0, 900000)},
        {"stopped early", lines, 10, "\n\nlast"},
        {"empty before", "", INT64_MAX, lines.substr(0, 200000)},
    };
    for (const auto& grown : cases) {
        SCOPED_TRACE(grown.What);
        const std::string path = folder.Write("f", grown.Before);
        LineIndex index(path, static_cast<std::int64_t>(grown.Before.size()));
        index.Count({}, 4, grown.EnoughLfs);
        const std::int64_t counted = index.CountedBytes();
        const std::string bytes = grown.Before + grown.Added;
        folder.Write("f", bytes);
        ASSERT_TRUE(index.Grow(static_cast<std::int64_t>(bytes.size())));
        // Only a partial last block is counted again.
        EXPECT_EQ(index.CountedBytes(), counted / LineIndexBlockBytes * LineIndexBlockBytes);
        index.Count({}, 4);
        ExpectMatchesTheBytes(index, bytes);
        EXPECT_FALSE(index.Grow(static_cast<std::int64_t>(bytes.size())));  // no larger
    }
}

// Past 64 GiB the blocks grow coarser: the entries counted become entries of the larger
// blocks.
TEST(LineIndex, AFileGrownPastTheEntriesTakesCoarserBlocks) {
    test::TempFolder folder;
    const std::string lines = RandomLines(8, true);
    const auto before = static_cast<std::int64_t>(lines.size());
    const std::string path = folder.Write("f", lines);
    LineIndex index(path, before);
    index.Count();
    const std::int64_t huge = LineIndexBlockBytes * LineIndexMaxBlocks + 5;
    folder.WriteSparse("f", huge, {{0, lines + "\n"}, {huge - 1, "\n"}});
    ASSERT_TRUE(index.Grow(huge));
    EXPECT_EQ(index.BlockBytes(), 2 * LineIndexBlockBytes);
    EXPECT_EQ(index.CountedBytes(), before / index.BlockBytes() * index.BlockBytes());
    const std::int64_t oldLfs = std::count(lines.begin(), lines.end(), '\n');
    index.Count({}, 1, oldLfs + 1);  // through the LF after the old bytes, not the hole
    std::mt19937 random(9);
    for (int i = 0; i < 100; ++i) {
        const std::int64_t at = static_cast<std::int64_t>(random()) % before;
        ASSERT_EQ(index.LfsBefore(at), std::count(lines.begin(), lines.begin() + at, '\n'));
    }
    EXPECT_EQ(index.LfsBefore(before + 1), oldLfs + 1);
    EXPECT_EQ(index.LineStart(oldLfs + 2), before + 1);
}

TEST(LineIndex, ACountStopsOnceItHoldsTheLineAskedFor) {
    test::TempFolder folder;
    const std::string bytes = RandomLines(2, true);
    LineIndex index(folder.Write("f", bytes), static_cast<std::int64_t>(bytes.size()));
    index.Count({}, 1, 10);
    EXPECT_LT(index.CountedBytes(), index.Size());
    const std::size_t tenth = [&] {
        std::size_t at = 0;
        for (int i = 0; i < 10; ++i) at = bytes.find('\n', at) + 1;
        return at;
    }();
    EXPECT_EQ(index.LineStart(11), static_cast<std::int64_t>(tenth));
    index.Count();  // goes on from there
    EXPECT_TRUE(index.Complete());
    EXPECT_EQ(index.Lines(), std::count(bytes.begin(), bytes.end(), '\n'));
}

TEST(LineIndex, AFileThatShrankIsCountedAsFarAsItsBytes) {
    test::TempFolder folder;
    const std::string path = folder.Write("f", std::string(200000, '\n'));
    LineIndex index(path, 200000);
    ASSERT_EQ(::truncate(path.c_str(), 70000), 0);
    index.Count();
    EXPECT_EQ(index.CountedBytes(), 70000);
    EXPECT_EQ(index.LfsBefore(200000), 70000);
}

TEST(LineIndex, EntriesStaySparseAtAnySize) {
    const std::int64_t sizes[] = {0, 1, std::int64_t{64} * 1024, std::int64_t{40} << 30, INT64_MAX};
    for (const std::int64_t size : sizes) {
        const LineIndex index("/nonexistent", size);
        EXPECT_GE(index.BlockBytes(), LineIndexBlockBytes);
        EXPECT_LE(size / index.BlockBytes(), LineIndexMaxBlocks) << size;
    }
    EXPECT_EQ(LineIndex("/nonexistent", std::int64_t{40} << 30).BlockBytes(), LineIndexBlockBytes);
}

}  // namespace
}  // namespace sorvel
