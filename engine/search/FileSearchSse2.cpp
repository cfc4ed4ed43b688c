// The SSE2 kernel: sixteen lanes; SSE2 is part of every x86-64 processor.
#include "search/FileSearchCpu.h"
#if SORVEL_X86_64
#include <emmintrin.h>

#define SORVEL_KERNEL_TARGET
#include "search/FileSearchKernel.h"

namespace sorvel {
namespace {

// The vector operations that FindInRegionWith takes as its template argument. A true lane has all
// its bits set, as _mm_cmpeq_epi8 leaves it, so truths combine with plain Or and And.
struct Sse2Ops {
    using Vec = __m128i;
    using Truth = Vec;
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
    // One bit for each byte lane, lane 0 lowest: a match in lanes 0 and 3 gives 0b1001. With one
    // bit a lane, LaneBits is the same value.
    static std::uint64_t Bits(Vec truth) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(truth));
    }
    static std::uint64_t LaneBits(Vec truth) { return Bits(truth); }
    static bool Any(Vec truth) { return _mm_movemask_epi8(truth) != 0; }
    // The shift is defined only for counts below 64; 3 gives 0b111 and 16 gives FullMask.
    static std::uint64_t LanesBelow(std::size_t count) { return (std::uint64_t{1} << count) - 1; }
};

}  // namespace

std::ptrdiff_t FindInRegionSse2(const PreparedPattern& pattern, const std::uint8_t* data,
                                std::size_t length) {
    return FindInRegionWith<Sse2Ops>(pattern, data, length);
}

}  // namespace sorvel
#endif
