// The choice of kernel: what this build has and the processor runs, worked out once.
#include "search/FileSearchKernels.h"

#include <algorithm>

#include "search/FileSearchCpu.h"

namespace sorvel {
namespace {

std::vector<ScanKernel> ProbeKernels() {
    std::vector<ScanKernel> kernels{ScanKernel::Plain};
#if SORVEL_X86_64
    // Kernels are appended from slowest to fastest, because FinderFor and FastestScanKernel take
    // the last entry as the best.
    kernels.push_back(ScanKernel::Sse2);
    if (CpuHasAvx2()) kernels.push_back(ScanKernel::Avx2);
    if (CpuHasAvx512()) kernels.push_back(ScanKernel::Avx512);
#endif
    return kernels;
}

}  // namespace

const std::vector<ScanKernel>& AvailableScanKernels() {
    // Built on the first call, thread-safely, and never changed afterwards, so callers may keep
    // the reference.
    static const std::vector<ScanKernel> kernels = ProbeKernels();
    return kernels;
}

const char* ScanKernelName(ScanKernel kernel) {
    switch (kernel) {
        case ScanKernel::Plain:
            return "plain";
        case ScanKernel::Sse2:
            return "sse2";
        case ScanKernel::Avx2:
            return "avx2";
        case ScanKernel::Avx512:
            return "avx512";
    }
    return "?";
}

RegionFinder FinderFor(ScanKernel kernel) {
    const auto& kernels = AvailableScanKernels();
    // The list always holds Plain, so back() is valid. Asking for Avx512 where the list ends at
    // Avx2 yields Avx2.
    if (std::find(kernels.begin(), kernels.end(), kernel) == kernels.end()) kernel = kernels.back();
#if SORVEL_X86_64
    if (kernel == ScanKernel::Avx512) return FindInRegionAvx512;
    if (kernel == ScanKernel::Avx2) return FindInRegionAvx2;
    if (kernel == ScanKernel::Sse2) return FindInRegionSse2;
#endif
    // Without the x86 kernels the list holds Plain alone, so every request arrives here.
    return FindInRegionPlain;
}

}  // namespace sorvel
