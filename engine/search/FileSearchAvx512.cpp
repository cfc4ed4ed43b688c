// The AVX-512 kernel: sixty-four lanes, their truth in a mask register, so that a position's
// test is one compare into a mask and the pair's test a mask AND. Compiled by target
// attribute only, run only when the processor has AVX-512BW (see AvailableScanKernels).
#include "search/FileSearchCpu.h"
#if SORVEL_X86_64
#include <immintrin.h>

#include <bit>
#include <cstdint>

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

// Runs counted eight blocks at a time: the bits of eight blocks in the eight 64-bit lanes of
// one vector, and RunsOfLength's doubling steps taken on all of them at once, with each lane's
// shift bringing in the top bits of the lane before (for the first lane, of the vector
// before). Bit j of a lane then says that a run of n ends at its byte j. About 1.5 times the
// rate of RunScan's one block at a time. The shifts are written in their zero-masking forms with
// every lane kept: GCC 12 warns on the plain forms' undefined pass-through.
template <bool Masked, int Doublings>
class WideRunScan<Avx512Ops, Masked, Doublings> {
public:
    static constexpr bool Exists = true;
    using Test = PositionTest<Avx512Ops, Masked>;
    static constexpr std::size_t Block = 64;
    static constexpr std::size_t Group = 8 * Block;
    // Groups between two looks at how many blocks were quiet, as RunScan's turns (8 KiB).
    static constexpr std::size_t Window = 16;

    SORVEL_KERNEL_TARGET WideRunScan(const PreparedPattern& p, const std::uint8_t* data)
        : p_(p), data_(data), test_(Test::For(p, 0)) {}

    SORVEL_KERNEL_TARGET RunEnd Find(std::size_t length) const {
        const std::size_t n = p_.Length;
        // The last step's shift, 0 up to 2^Doublings - 1, as counts for the lanes' shifts.
        const std::size_t rest = n - (std::size_t{1} << Doublings);
        const __m512i up = _mm512_set1_epi64(static_cast<long long>(rest));
        const __m512i down = _mm512_set1_epi64(static_cast<long long>(Block - rest));
        __m512i before[Doublings + 1] = {};  // each step's input in the group before
        __m512i bits = _mm512_setzero_si512();
        std::size_t i = 0;
        std::size_t quiet = 0;  // blocks in this window without two passing neighbours
        std::size_t turns = 0;
        for (; i + Group <= length; i += Group) {
            bits = Passing(i);
            __m512i runs = bits;
            if constexpr (Doublings >= 1) runs = Step<1>(runs, before[0]);
            const __m512i pairs = runs;
            if constexpr (Doublings >= 2) runs = Step<2>(runs, before[1]);
            if constexpr (Doublings >= 3) runs = Step<4>(runs, before[2]);
            if constexpr (Doublings >= 4) runs = Step<8>(runs, before[3]);
            if constexpr (Doublings >= 5) runs = Step<16>(runs, before[4]);
            if constexpr (Doublings >= 6) runs = Step<32>(runs, before[5]);
            const __m512i before2 = Before(runs, before[Doublings]);
            before[Doublings] = runs;
            runs = _mm512_and_si512(runs,
                                    _mm512_or_si512(_mm512_maskz_sllv_epi64(0xFF, runs, up),
                                                    _mm512_maskz_srlv_epi64(0xFF, before2, down)));
            const __mmask8 ends = _mm512_test_epi64_mask(runs, runs);
            if (ends != 0) [[unlikely]] {
                alignas(64) std::uint64_t lanes[8];
                _mm512_store_si512(lanes, runs);
                const auto lane = static_cast<std::size_t>(std::countr_zero(ends));
                const std::size_t end =
                    i + Block * lane + static_cast<std::size_t>(std::countr_zero(lanes[lane]));
                return {static_cast<std::ptrdiff_t>(end + 1 - n)};
            }
            quiet += 8 - static_cast<std::size_t>(std::popcount(
                             static_cast<unsigned>(_mm512_test_epi64_mask(pairs, pairs))));
            if (++turns == Window) {
                if (quiet * 2 > Window * 8) return {-1, i + Group - TopRun(bits)};
                turns = 0;
                quiet = 0;
            }
        }
        // The rest a block at a time, from the start of the run the last group ended in.
        const std::size_t from = i - TopRun(bits);
        RunEnd end = RunScan<Avx512Ops, Masked, Doublings>(p_, data_ + from).Find(length - from);
        if (end.Found >= 0) end.Found += static_cast<std::ptrdiff_t>(from);
        end.Resume += from;
        return end;
    }

private:
    // The bits of the eight blocks at `i`, block u in lane u.
    SORVEL_KERNEL_TARGET __m512i Passing(std::size_t i) const {
        long long lanes[8];
        for (std::size_t u = 0; u < 8; ++u)
            lanes[u] = static_cast<long long>(test_.Test(Avx512Ops::Load(data_ + i + Block * u)));
        return _mm512_set_epi64(lanes[7], lanes[6], lanes[5], lanes[4], lanes[3], lanes[2],
                                lanes[1], lanes[0]);
    }
    // Lane u: lane u - 1 of `x`, and for lane 0 the last lane of `previous`.
    SORVEL_KERNEL_TARGET static __m512i Before(__m512i x, __m512i previous) {
        return _mm512_maskz_alignr_epi64(0xFF, x, previous, 7);
    }
    // One doubling step: runs of 2S ending at each bit, from the runs of S (`runs`); `previous`
    // holds this step's input of the group before, and takes this one's.
    template <int S>
    SORVEL_KERNEL_TARGET static __m512i Step(__m512i runs, __m512i& previous) {
        const __m512i shifted =
            _mm512_or_si512(_mm512_maskz_slli_epi64(0xFF, runs, S),
                            _mm512_maskz_srli_epi64(0xFF, Before(runs, previous), 64 - S));
        previous = runs;
        return _mm512_and_si512(runs, shifted);
    }
    // The passing bytes at the end of the group's last block (fewer than 64: a block that passes
    // whole holds a run of n).
    SORVEL_KERNEL_TARGET static std::size_t TopRun(__m512i bits) {
        const auto last = static_cast<std::uint64_t>(
            _mm_extract_epi64(_mm512_maskz_extracti32x4_epi32(0xF, bits, 3), 1));
        return static_cast<std::size_t>(std::countl_one(last));
    }

    const PreparedPattern& p_;
    const std::uint8_t* data_;
    Test test_;
};

}  // namespace

SORVEL_KERNEL_TARGET std::ptrdiff_t FindInRegionAvx512(const PreparedPattern& pattern,
                                                       const std::uint8_t* data,
                                                       std::size_t length) {
    return FindInRegionWith<Avx512Ops>(pattern, data, length);
}

}  // namespace sorvel
#endif
