// The kernels that need no extra instruction set: portable 8-byte words, and SSE2 (always
// present on x86-64).
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#define SORVEL_KERNEL_TARGET
#include "FileSearchKernel.h"

namespace sorvel {
namespace {

// Eight lanes in a 64-bit word; a lane's mask bit is its top bit.
struct WordOps {
    using Vec = std::uint64_t;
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

#if defined(__x86_64__)
struct Sse2Ops {
    using Vec = __m128i;
    static constexpr std::size_t Width = 16;
    static constexpr int LaneShift = 0;
    static constexpr std::uint64_t FullMask = 0xFFFF;

    static Vec Splat(std::uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static Vec Load(const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec Eq(Vec a, Vec b) { return _mm_cmpeq_epi8(a, b); }
    static std::uint64_t Bits(Vec truth) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(truth));
    }
    static std::uint64_t LaneBits(Vec truth) { return Bits(truth); }
    static bool Any(Vec truth) { return _mm_movemask_epi8(truth) != 0; }
    static std::uint64_t LanesBelow(std::size_t count) { return (std::uint64_t{1} << count) - 1; }
};
#endif

}  // namespace

std::ptrdiff_t FindInRegionPlain(const PreparedPattern& pattern, const std::uint8_t* data,
                                 std::size_t length) {
    return FindInRegionWith<WordOps>(pattern, data, length);
}

#if defined(__x86_64__)
std::ptrdiff_t FindInRegionSse2(const PreparedPattern& pattern, const std::uint8_t* data,
                                std::size_t length) {
    return FindInRegionWith<Sse2Ops>(pattern, data, length);
}
#endif

}  // namespace sorvel
