#pragma once
// What the processor offers the search: the one place that knows about instruction sets
// and cores. SORVEL_X86_64 is 1 where the SSE2, AVX2 and AVX-512 kernels are built (SSE2 is
// part of x86-64); whether AVX2 and AVX-512 may run, and how many cores this process may
// use, is asked once.

#include <sched.h>

#if defined(__x86_64__)
#define SORVEL_X86_64 1
#include <cpuid.h>
#else
#define SORVEL_X86_64 0
#endif

namespace sorvel {

// The instruction sets the AVX2 kernel is compiled for: AVX2 itself, and the bit
// instructions its run counting uses (every AVX2 processor has them, but a virtual
// machine may hide some).
#define SORVEL_AVX2_KERNEL_TARGET "avx2,bmi,bmi2,lzcnt,popcnt"

inline bool CpuHasAvx2() {
#if SORVEL_X86_64
    static const bool has = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        // LZCNT is bit 5 of ECX in leaf 0x80000001; the compilers name it differently.
        const bool lzcnt = __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (ecx & (1u << 5));
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") && lzcnt;
    }();
    return has;
#else
    return false;
#endif
}

// The AVX-512 kernel's: AVX-512 with byte lanes (BW), and the AVX2 kernel's bit instructions.
#define SORVEL_AVX512_KERNEL_TARGET "avx512f,avx512bw,bmi,bmi2,lzcnt,popcnt"

// The compiler's check also asks whether the system saves the 512-bit registers. VBMI is
// asked too, though the kernel uses none of it: the first processors with AVX-512 lack it,
// and they lower their clock for 512-bit code, which can cost more than the lanes gain.
inline bool CpuHasAvx512() {
#if SORVEL_X86_64
    static const bool has = CpuHasAvx2() && __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
#else
    return false;
#endif
}

// The cores this process may run on (its affinity, so `taskset` limits the scan too).
inline int UsableCores() {
    static const int cores = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    }();
    return cores > 0 ? cores : 1;
}

}  // namespace sorvel
