#include "view/ScanProgress.h"

#include <algorithm>
#include <cstdio>

#include "view/PageRender.h"

namespace sorvel {

int ScanPercent(const ScanProgress& progress) {
    if (progress.Total <= 0) return 100;
    const std::int64_t done = std::clamp<std::int64_t>(progress.Done, 0, progress.Total);
    return static_cast<int>(static_cast<__int128>(done) * 100 / progress.Total);
}

std::string ScanProgressText(const ScanProgress& progress) {
    const double perSecond =
        progress.Seconds > 0 ? static_cast<double>(progress.Done) / progress.Seconds : 0;
    const bool giga = perSecond >= 1e9;
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.1f", perSecond / (giga ? 1e9 : 1e6));
    // The offset with 0x, as the go-to dialog takes it: bare digits would read as decimal.
    std::string text = std::to_string(ScanPercent(progress)) + "%  0x" +
                       HexAddressText(progress.Offset) + "  " + speed + (giga ? " ГБ/с" : " МБ/с");
    std::replace(text.begin(), text.end(), '.', ',');  // the Russian decimal comma
    return text;
}

}  // namespace sorvel
