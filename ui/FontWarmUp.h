#pragma once
// The font configuration (fontconfig's files and caches) loaded on a thread of its own while
// Qt starts. Qt loads it at the first text it measures, after its platform start; on X each
// of the two took longer than everything else before the first paint, and they need not
// wait for each other. Fontconfig writes a cache for every font folder it has to scan (a
// user's new fonts: in the home, or as root under /var/cache); such folders are left out of
// the configuration and their fonts added as the program's own, so it writes none.

#include <thread>

namespace sorvel {

class FontWarmUp {
public:
    // Starts loading; call before the QApplication exists.
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits until it is loaded. Call before the first window is built: Qt would otherwise
    // load a second copy beside it.
    void Wait();

private:
    std::thread loading_;
};

}  // namespace sorvel
