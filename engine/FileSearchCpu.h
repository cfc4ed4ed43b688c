#pragma once
// What the processor offers the search: the one place that knows about instruction sets.
// SORVEL_X86_64 is 1 where the SSE2 and AVX2 kernels are built (SSE2 is part of x86-64);
// whether AVX2 may run is asked of the processor itself, once.

#if defined(__x86_64__)
#define SORVEL_X86_64 1
#else
#define SORVEL_X86_64 0
#endif

namespace sorvel {

inline bool CpuHasAvx2() {
#if SORVEL_X86_64
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace sorvel
