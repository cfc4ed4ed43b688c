// The portable kernel: eight byte lanes in a 64-bit word.
#include <bit>
#include <cstring>

#define SORVEL_KERNEL_TARGET
#include "search/FileSearchKernel.h"

namespace sorvel {
namespace {

// Eight lanes in a 64-bit word; a lane's mask bit is its top bit.
struct WordOps {
    using Vec = std::uint64_t;
    using Truth = Vec;
    static constexpr std::size_t Width = 8;
    static constexpr int LaneShift = 3;
    static constexpr std::uint64_t FullMask = 0x8080808080808080ULL;
    static constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;

    static Vec Splat(std::uint8_t byte) { return 0x0101010101010101ULL * byte; }
    static Vec Load(const std::uint8_t* p) {
        Vec word;
        std::memcpy(&word, p, sizeof word);
        // Lane order must follow addresses, so the lowest mask bit is the first byte.
        if constexpr (std::endian::native == std::endian::big) word = SwapBytes(word);
        return word;
    }
    static Vec SwapBytes(Vec word) {
        Vec swapped = 0;
        for (int b = 0; b < 8; ++b) swapped |= ((word >> (8 * b)) & 0xFF) << (56 - 8 * b);
        return swapped;
    }
    static Vec Or(Vec a, Vec b) { return a | b; }
    static Vec And(Vec a, Vec b) { return a & b; }
    // Top bit of each equal byte, exactly (no borrow runs between lanes).
    static Vec Eq(Vec a, Vec b) {
        const Vec differ = a ^ b;
        return ~(((differ & Low7) + Low7) | differ | Low7);
    }
    static std::uint64_t Bits(Vec truth) { return truth; }
    // Gathers the top bit of lane j into bit j.
    static std::uint64_t LaneBits(Vec truth) {
        return ((truth >> 7) * 0x0102040810204080ULL) >> 56;
    }
    static bool Any(Vec truth) { return truth != 0; }
    static std::uint64_t LanesBelow(std::size_t count) {
        return ((std::uint64_t{1} << (8 * count)) - 1) & FullMask;
    }
};

}  // namespace

std::ptrdiff_t FindInRegionPlain(const PreparedPattern& pattern, const std::uint8_t* data,
                                 std::size_t length) {
    return FindInRegionWith<WordOps>(pattern, data, length);
}

}  // namespace sorvel
