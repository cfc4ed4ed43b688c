// The AVX-512 kernel: sixty-four lanes, their truth in a mask register, so that a position's
// test is one compare into a mask and the pair's test a mask AND. Compiled by target
// attribute only, run only when the processor has AVX-512BW (see AvailableScanKernels).
#include "search/FileSearchCpu.h"
#if SORVEL_X86_64
#include <immintrin.h>

#define SORVEL_KERNEL_TARGET __attribute__((target(SORVEL_AVX512_KERNEL_TARGET)))
#include "search/FileSearchKernel.h"

namespace sorvel {
namespace {

struct Avx512Ops {
    using Vec = __m512i;
    using Truth = __mmask64;
    static constexpr std::size_t Width = 64;
    static constexpr int LaneShift = 0;
    static constexpr std::uint64_t FullMask = ~std::uint64_t{0};

    SORVEL_KERNEL_TARGET static Vec Splat(std::uint8_t byte) {
        return _mm512_set1_epi8(static_cast<char>(byte));
    }
    SORVEL_KERNEL_TARGET static Vec Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    SORVEL_KERNEL_TARGET static Vec Or(Vec a, Vec b) { return _mm512_or_si512(a, b); }
    SORVEL_KERNEL_TARGET static Truth Or(Truth a, Truth b) { return a | b; }
    SORVEL_KERNEL_TARGET static Truth And(Truth a, Truth b) { return a & b; }
    SORVEL_KERNEL_TARGET static Truth Eq(Vec a, Vec b) { return _mm512_cmpeq_epi8_mask(a, b); }
    SORVEL_KERNEL_TARGET static std::uint64_t Bits(Truth truth) { return truth; }
    SORVEL_KERNEL_TARGET static std::uint64_t LaneBits(Truth truth) { return truth; }
    SORVEL_KERNEL_TARGET static bool Any(Truth truth) { return truth != 0; }
    SORVEL_KERNEL_TARGET static std::uint64_t LanesBelow(std::size_t count) {
        return (std::uint64_t{1} << count) - 1;
    }
};

}  // namespace

SORVEL_KERNEL_TARGET std::ptrdiff_t FindInRegionAvx512(const PreparedPattern& pattern,
                                                       const std::uint8_t* data,
                                                       std::size_t length) {
    return FindInRegionWith<Avx512Ops>(pattern, data, length);
}

}  // namespace sorvel
#endif
