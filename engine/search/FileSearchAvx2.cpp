// The AVX2 kernel: compiled for AVX2 (and the bit instructions beside it) by target
// attribute only, run only when the processor has them (see AvailableScanKernels).
#include "search/FileSearchCpu.h"
#if SORVEL_X86_64
#include <immintrin.h>

#define SORVEL_KERNEL_TARGET __attribute__((target(SORVEL_AVX2_KERNEL_TARGET)))
#include "search/FileSearchKernel.h"

namespace sorvel {
namespace {

// The vector operations that FindInRegionWith is instantiated with. A truth value is a whole
// vector here, 0xFF in each byte that passed and 0 elsewhere, so Or and And serve bytes and truths
// alike.
struct Avx2Ops {
    using Vec = __m256i;
    using Truth = Vec;
    static constexpr std::size_t Width = 32;
    static constexpr int LaneShift = 0;
    static constexpr std::uint64_t FullMask = 0xFFFFFFFFULL;

    SORVEL_KERNEL_TARGET static Vec Splat(std::uint8_t byte) {
        return _mm256_set1_epi8(static_cast<char>(byte));
    }
    SORVEL_KERNEL_TARGET static Vec Load(const std::uint8_t* p) {
        // The unaligned load, since a pattern may be tested at any offset of the data.
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    SORVEL_KERNEL_TARGET static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    SORVEL_KERNEL_TARGET static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    SORVEL_KERNEL_TARGET static Vec Eq(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
    SORVEL_KERNEL_TARGET static std::uint64_t Bits(Vec truth) {
        // movemask returns an int, negative when lane 31 passed. Without the cast to 32 bits its
        // sign would fill the upper half: 0x80000000 would become 0xFFFFFFFF80000000.
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(truth));
    }
    SORVEL_KERNEL_TARGET static std::uint64_t LaneBits(Vec truth) { return Bits(truth); }
    // testz gives 1 when the AND is all zero, hence the negation.
    SORVEL_KERNEL_TARGET static bool Any(Vec truth) { return !_mm256_testz_si256(truth, truth); }
    SORVEL_KERNEL_TARGET static std::uint64_t LanesBelow(std::size_t count) {
        // A count of 3 gives binary 111. The 64-bit one keeps a full 32 valid; 64 would be an
        // undefined shift.
        return (std::uint64_t{1} << count) - 1;
    }
};

}  // namespace

SORVEL_KERNEL_TARGET std::ptrdiff_t FindInRegionAvx2(const PreparedPattern& pattern,
                                                     const std::uint8_t* data, std::size_t length) {
    return FindInRegionWith<Avx2Ops>(pattern, data, length);
}

}  // namespace sorvel
#endif
