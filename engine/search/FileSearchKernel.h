#pragma once
// The scan of one buffer, written once for every vector width. A kernel source defines
// SORVEL_KERNEL_TARGET (its instruction set's target attribute, or nothing) and an Ops type:
//   Vec (bytes), Truth (per-lane truth: a Vec, or a mask register's bits), Width (lanes),
//   LaneShift (mask bits per lane, as a shift), FullMask, Splat(byte), Load(pointer,
//   unaligned), Or (of bytes and of truths), And (of truths), Eq (per lane),
//   Bits(truth): the lane mask, LaneBits(truth): one bit per lane, Any(truth),
//   LanesBelow(count): the first count lanes' mask.
// Everything here sits in an unnamed namespace: each kernel source gets its own copy,
// compiled for its own instruction set.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "search/FileSearchKernels.h"
#include "search/FileSearchPattern.h"

#ifndef SORVEL_KERNEL_TARGET
#error "define SORVEL_KERNEL_TARGET before including FileSearchKernel.h"
#endif

namespace sorvel {
namespace {

// The test of one pattern position on a vector of bytes: either form, or, when the forms
// differ in one bit, the byte with that bit set against their union (one compare less).
template <class Ops, bool Masked>
struct PositionTest {
    using Vec = typename Ops::Vec;
    using Truth = typename Ops::Truth;
    Vec A;  // upper form, or the differing bit
    Vec B;  // lower form, or the union of the forms

    SORVEL_KERNEL_TARGET static PositionTest For(const PreparedPattern& p, std::size_t k) {
        if constexpr (Masked) return {Ops::Splat(p.OrBits[k]), Ops::Splat(p.Value[k])};
        return {Ops::Splat(p.Upper[k]), Ops::Splat(p.Lower[k])};
    }
    SORVEL_KERNEL_TARGET Truth Test(Vec bytes) const {
        if constexpr (Masked) return Ops::Eq(Ops::Or(bytes, A), B);
        return Ops::Or(Ops::Eq(bytes, A), Ops::Eq(bytes, B));
    }
};

// Checks every position against both forms (or as a wildcard), a vector at a time.
template <class Ops>
SORVEL_KERNEL_TARGET bool VerifyAt(const PreparedPattern& p, const std::uint8_t* at) {
    const std::uint8_t* upper = p.Upper.data();
    const std::uint8_t* lower = p.Lower.data();
    const std::uint8_t* any = p.HasWildcards ? p.AnyBytes.data() : nullptr;
    std::size_t k = 0;
    for (; k + Ops::Width <= p.Length; k += Ops::Width) {
        const auto bytes = Ops::Load(at + k);
        auto either =
            Ops::Or(Ops::Eq(bytes, Ops::Load(upper + k)), Ops::Eq(bytes, Ops::Load(lower + k)));
        if (any != nullptr) either = Ops::Or(either, Ops::Eq(Ops::Load(any + k), Ops::Splat(0xFF)));
        if (Ops::Bits(either) != Ops::FullMask) return false;
    }
    for (; k < p.Length; ++k) {
        if (at[k] != upper[k] && at[k] != lower[k] && (any == nullptr || any[k] == 0)) return false;
    }
    return true;
}

// Bit j of the result: bits j to j + n - 1 of `bits` are all set (n from 1 to 64): runs
// of 1, 2, 4 ... up to the largest power h <= n by doubling (Doublings steps: h = 2^Doublings),
// then two runs of h that overlap to cover n. Doublings is fixed per scan, so each block takes
// straight steps, without a loop.
template <int Doublings>
inline std::uint64_t RunsOfLength(std::uint64_t bits, std::size_t n) {
    if constexpr (Doublings >= 1) bits &= bits >> 1;
    if constexpr (Doublings >= 2) bits &= bits >> 2;
    if constexpr (Doublings >= 3) bits &= bits >> 4;
    if constexpr (Doublings >= 4) bits &= bits >> 8;
    if constexpr (Doublings >= 5) bits &= bits >> 16;
    if constexpr (Doublings >= 6) bits &= bits >> 32;
    return bits & (bits >> (n - (std::size_t{1} << Doublings)));
}

// The steps of RunsOfLength for n: the largest d with 2^d <= n; past 64, where no run fits in
// a block, LongRun.
inline constexpr int LongRun = -1;
inline int DoublingsFor(std::size_t n) {
    return n <= 64 ? static_cast<int>(std::bit_width(n)) - 1 : LongRun;
}

// How a count of runs ended without a match: where the filter is to go on (the length if
// the count reached it).
struct RunEnd {
    std::ptrdiff_t Found = -1;
    std::size_t Resume = 0;
};

// A pattern of one character repeated, as in a search for spaces or zero bytes: a match
// is a long enough run of bytes that pass the one test. Used on data so full of that byte
// that the filter lets most chunks through; when the data turns to stretches without it,
// the count hands back to the filter, which is faster there.
template <class Ops, bool Masked, int Doublings>
class RunScan {
public:
    using Test = PositionTest<Ops, Masked>;
    static constexpr std::size_t Block = 64;
    static constexpr bool Long = Doublings == LongRun;
    // Two blocks a turn; after this many turns, a look at how many were quiet: held no two
    // passing neighbours, which the filter tests.
    static constexpr std::size_t Window = 64;

    SORVEL_KERNEL_TARGET RunScan(const PreparedPattern& p, const std::uint8_t* data)
        : n_(p.Length), data_(data), test_(Test::For(p, 0)) {}

    // One bit per byte of the 64 at `i`.
    SORVEL_KERNEL_TARGET std::uint64_t Passing(std::size_t i) const {
        std::uint64_t bits = 0;
        for (std::size_t c = 0; c < Block; c += Ops::Width)
            bits |= Ops::LaneBits(test_.Test(Ops::Load(data_ + i + c))) << c;
        return bits;
    }
    // The runs that lie wholly in a block.
    SORVEL_KERNEL_TARGET std::uint64_t Inside(std::uint64_t bits) const {
        if constexpr (Long) {
            return 0;
        } else {
            return RunsOfLength<Doublings>(bits, n_);
        }
    }
    // The run of passing bytes at a block's end, given the one before it (`carry`). Below
    // 64, a block that passes whole holds a match, so the count never gets past it.
    SORVEL_KERNEL_TARGET static std::size_t CarryOut(std::uint64_t bits, std::size_t carry) {
        const auto top = static_cast<std::size_t>(std::countl_one(bits));
        if constexpr (Long) {
            return top == Block ? carry + Block : top;
        } else {
            return top;
        }
    }
    // The first match in the block at `i` after a run of `carry`, or -1.
    SORVEL_KERNEL_TARGET std::ptrdiff_t MatchIn(std::size_t i, std::uint64_t bits,
                                                std::size_t carry) const {
        if (carry + static_cast<std::size_t>(std::countr_one(bits)) >= n_)
            return static_cast<std::ptrdiff_t>(i - carry);
        const std::uint64_t inside = Inside(bits);
        return inside != 0 ? static_cast<std::ptrdiff_t>(i + std::countr_zero(inside)) : -1;
    }

    SORVEL_KERNEL_TARGET RunEnd Find(std::size_t length) const {
        std::size_t carry = 0;  // passing bytes just before `i`
        std::size_t i = 0;
        const std::size_t turns = length / (2 * Block) * (2 * Block);
        while (i < turns) {
            const std::size_t end = std::min(turns, i + Window * 2 * Block);
            std::size_t quiet = 0;  // quiet turns
            std::size_t calm = 0;   // where the run at the last one's end began
            for (; i < end; i += 2 * Block) {
                const std::uint64_t low = Passing(i);
                const std::uint64_t high = Passing(i + Block);
                if ((low | high) == 0) {
                    carry = 0;
                    ++quiet;
                    calm = i + 2 * Block;
                    continue;
                }
                // The runs carried into each block and those inside both, in one test.
                const std::size_t middle = CarryOut(low, carry);
                const std::size_t intoLow = carry + static_cast<std::size_t>(std::countr_one(low));
                const std::size_t intoHigh =
                    middle + static_cast<std::size_t>(std::countr_one(high));
                if ((intoLow >= n_) | (intoHigh >= n_) | ((Inside(low) | Inside(high)) != 0))
                    [[unlikely]] {
                    const std::ptrdiff_t found = MatchIn(i, low, carry);
                    return {found >= 0 ? found : MatchIn(i + Block, high, middle)};
                }
                carry = CarryOut(high, middle);
                // No two neighbours pass: the filter would let this turn by as well.
                const bool lonely = ((low & (low >> 1)) | (high & (high >> 1))) == 0;
                quiet += lonely ? 1 : 0;
                calm = lonely ? i + 2 * Block - carry : calm;
            }
            if (quiet * 2 > Window) return {-1, calm};
        }
        for (; i < length; i += Block) {
            std::uint64_t bits = Passing(i);
            if (length - i < Block) bits &= (std::uint64_t{1} << (length - i)) - 1;
            const std::ptrdiff_t found = MatchIn(i, bits, carry);
            if (found >= 0) return {found};
            carry = CarryOut(bits, carry);
        }
        return {-1, length};
    }

private:
    std::size_t n_;
    const std::uint8_t* data_;
    Test test_;
};

// A kernel's own count of runs over whole vectors, for runs of up to 64, where its instruction
// set has one: a specialization in the kernel's source, with Exists true and Find as RunScan's.
template <class Ops, bool Masked, int Doublings>
struct WideRunScan {
    static constexpr bool Exists = false;
};

template <class Ops, bool Masked>
class RegionScan {
public:
    using Test = PositionTest<Ops, Masked>;
    using Truth = typename Ops::Truth;
    static constexpr std::size_t Width = Ops::Width;
    // Narrowing tests this many positions between two looks at the mask.
    static constexpr std::size_t Group = 4;

    SORVEL_KERNEL_TARGET RegionScan(const PreparedPattern& p, const std::uint8_t* data)
        : p_(p), data_(data), first_(Test::For(p, p.First)), second_(Test::For(p, p.Second)) {
        narrowCount_ = p.Narrow.size();
        for (std::size_t j = 0; j < narrowCount_; ++j) narrow_[j] = Test::For(p, p.Narrow[j]);
    }

    // What passes the first filter in the chunk at `i`.
    SORVEL_KERNEL_TARGET Truth Filter(std::size_t i) const {
        return Ops::And(first_.Test(Ops::Load(data_ + i + p_.First)),
                        second_.Test(Ops::Load(data_ + i + p_.Second)));
    }

    // The chunk at `i` passed the first filter with `mask` (lanes up to `last` only):
    // narrow it a group of positions at a time, then verify what is left, in order.
    SORVEL_KERNEL_TARGET std::ptrdiff_t Resolve(std::size_t i, std::uint64_t mask) const {
        const std::size_t* narrow = p_.Narrow.data();
        for (std::size_t j = 0; j < narrowCount_ && mask != 0; j += Group) {
            Truth pass = narrow_[j].Test(Ops::Load(data_ + i + narrow[j]));
            for (std::size_t g = j + 1; g < j + Group && g < narrowCount_; ++g)
                pass = Ops::And(pass, narrow_[g].Test(Ops::Load(data_ + i + narrow[g])));
            mask &= Ops::Bits(pass);
        }
        while (mask != 0) {
            const std::size_t lane =
                static_cast<std::size_t>(std::countr_zero(mask)) >> Ops::LaneShift;
            if (p_.FilterCoversAll || VerifyAt<Ops>(p_, data_ + i + lane))
                return static_cast<std::ptrdiff_t>(i + lane);
            mask &= mask - 1;
        }
        return -1;
    }

    // The run counter from `i` on, made for the doubling steps of the pattern's length. Kept
    // out of line, so that the filter's loop keeps its registers.
    template <int D = LongRun>
    __attribute__((noinline)) SORVEL_KERNEL_TARGET RunEnd FindRun(int doublings, std::size_t i,
                                                                  std::size_t length) const {
        if constexpr (D < 6) {
            if (doublings > D) return FindRun<D + 1>(doublings, i, length);
        }
        if constexpr (D != LongRun && WideRunScan<Ops, Masked, D>::Exists) {
            return WideRunScan<Ops, Masked, D>(p_, data_ + i).Find(length - i);
        } else {
            return RunScan<Ops, Masked, D>(p_, data_ + i).Find(length - i);
        }
    }

    SORVEL_KERNEL_TARGET std::ptrdiff_t Find(std::size_t length) const {
        if (length < p_.Length) return -1;
        const std::size_t last = length - p_.Length;  // the last offset a match can start at
        std::size_t i = 0;
        std::size_t passes = 0;  // turns that passed since `since`
        std::size_t since = 0;
        // Two chunks a turn, and one look at both: the common case is that neither passes.
        for (; i + 2 * Width <= last + 1; i += 2 * Width) {
            const Truth low = Filter(i);
            const Truth high = Filter(i + Width);
            if (!Ops::Any(Ops::Or(low, high))) [[likely]]
                continue;
            // A repeated character on data full of it: every chunk passes; count runs instead,
            // until the data turns quiet.
            if (p_.IsRun && ++passes > 8 && passes * 8 > (i - since) / (2 * Width)) {
                const RunEnd run = FindRun(DoublingsFor(p_.Length), i, length);
                if (run.Found >= 0) return static_cast<std::ptrdiff_t>(i) + run.Found;
                since = i + run.Resume;
                if (since > last) return -1;
                passes = 0;
                i = since - 2 * Width;  // the loop's step takes it to `since`
                continue;
            }
            std::ptrdiff_t found = Resolve(i, Ops::Bits(low));
            if (found < 0) found = Resolve(i + Width, Ops::Bits(high));
            if (found >= 0) return found;
        }
        for (; i <= last; i += Width) {
            std::uint64_t mask = Ops::Bits(Filter(i));
            if (last - i < Width - 1) mask &= Ops::LanesBelow(last - i + 1);
            const std::ptrdiff_t found = mask != 0 ? Resolve(i, mask) : -1;
            if (found >= 0) return found;
        }
        return -1;
    }

private:
    const PreparedPattern& p_;
    const std::uint8_t* data_;
    Test first_;
    Test second_;
    Test narrow_[MaxFilterPositions];
    std::size_t narrowCount_ = 0;
};

template <class Ops>
SORVEL_KERNEL_TARGET std::ptrdiff_t FindInRegionWith(const PreparedPattern& p,
                                                     const std::uint8_t* data, std::size_t length) {
    if (p.FilterMasked) return RegionScan<Ops, true>(p, data).Find(length);
    return RegionScan<Ops, false>(p, data).Find(length);
}

}  // namespace
}  // namespace sorvel
