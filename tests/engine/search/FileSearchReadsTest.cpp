// Guard bytes around the read slots: every read lands inside its slot with room for the
// carried bytes on both sides and the kernels' slack after them, and touches nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "search/FileSearchKernels.h"
#include "search/FileSearchReads.h"

namespace sorvel {
namespace {

// Fills two read slots with a guard value, lets SearchReads cover a range through a reader that
// writes another value, and checks that bytes outside the returned chunks still hold the guard.
// Along the way each chunk must join the one before it, keep within one multiple of the read size
// and leave the required room around itself. The guard sweep comes after the last chunk, because
// the slots are used in turn and collect touched bytes throughout the run.
constexpr std::uint8_t Guard = 0xA5;
constexpr std::uint8_t Written = 0x5A;

TEST(FileSearchReadsTest, ReadsStayInsideTheirSlots) {
    struct Case {
        const char* What;
        // A half-open range: 7 to 40 with one-byte reads makes 33 chunks, the last byte read being
        // 39.
        std::int64_t First, Last;
        std::size_t ReadBytes, CarryRoom;
    };
    const Case cases[] = {
        {"whole reads from a read boundary", 0, 4 * std::int64_t{65536}, 65536, 11},
        {"ragged ends", 4095, 3 * 65536 + 17, 65536, 0},
        {"a range shorter than a read", 70000, 70100, 262144, 3},
        {"reads shorter than a page", 5, 20000, 3000, 2999},
        {"carry longer than a read", 100, 9000, 1000, 5000},
        {"one-byte reads", 7, 40, 1, 1},
    };
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.What << (backwards ? ", backwards" : ""));
            const ReadSlots slots(c.ReadBytes, c.CarryRoom, c.Last - c.First);
            std::vector<bool> touched[2];
            for (std::size_t s = 0; s < 2; ++s) {
                std::memset(slots.Slot(s).data(), Guard, slots.Slot(s).size());
                touched[s].assign(slots.Slot(s).size(), false);
            }
            // Ignores the offset and fills the full count, so a request larger than its chunk
            // overwrites guard bytes and shows up in the sweep.
            const ByteReader read = [](std::int64_t, void* buffer, std::size_t count) {
                std::memset(buffer, Written, count);
                return count;
            };
            SearchReads reads(read, slots, c.First, c.Last, backwards);
            std::int64_t expected = backwards ? c.Last : c.First;  // where the next chunk meets
            for (std::size_t index = 0;; ++index) {
                const ReadChunk chunk = reads.Next();
                if (chunk.Got == 0) break;
                const auto got = static_cast<std::int64_t>(chunk.Got);
                EXPECT_EQ(backwards ? chunk.Offset + got : chunk.Offset, expected);
                expected = backwards ? chunk.Offset : chunk.Offset + got;
                // Compares the blocks of the last and first byte. With reads of 3000, a chunk from
                // 5 may end at byte 2999 (block 0 for both); reaching byte 3000 would give 1
                // against 0.
                EXPECT_LE((chunk.Offset + got - 1) / static_cast<std::int64_t>(c.ReadBytes),
                          chunk.Offset / static_cast<std::int64_t>(c.ReadBytes))
                    << "a read crosses a multiple of the read size";
                // Chunks alternate between the slots, so the previous chunk's bytes are still in
                // place while the next one is read.
                const std::span<std::uint8_t> slot = slots.Slot(index % 2);
                const std::size_t before = static_cast<std::size_t>(chunk.Into - slot.data());
                ASSERT_GE(before, c.CarryRoom);
                ASSERT_GE(slot.size() - before - chunk.Got, c.CarryRoom + KernelSlack);
                for (std::size_t i = 0; i < chunk.Got; ++i) touched[index % 2][before + i] = true;
            }
            // Catches reads that stop early, which would pass each of the checks made per chunk.
            EXPECT_EQ(expected, backwards ? c.First : c.Last) << "the chunks cover the range";
            for (std::size_t s = 0; s < 2; ++s) {
                const std::span<std::uint8_t> slot = slots.Slot(s);
                for (std::size_t i = 0; i < slot.size(); ++i) {
                    if (!touched[s][i]) {
                        ASSERT_EQ(slot[i], Guard) << "slot " << s << " byte " << i;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace sorvel
