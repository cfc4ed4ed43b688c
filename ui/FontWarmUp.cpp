#include "FontWarmUp.h"

#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace sorvel {
namespace {

// Deeper than any font folder; a loop of links ends here.
constexpr int MaxFolderDepth = 16;

// The configured font folders as fontconfig would read them: those whose whole tree has a
// valid cache, and the files of the others, which it would scan and then write a cache for
// (in the home, or as root under /var/cache) however it was started.
struct FontFolders {
    std::vector<std::string> Cached;
    std::vector<std::string> Uncached;  // the files in them, fonts or not
    bool AllCached = true;
};

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

const FcChar8* Fc(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

// Whether the folder and every folder below it that its cache names have a valid cache.
bool TreeCached(FcConfig* config, const FcChar8* folder, int depth) {
    FcCache* cache = FcDirCacheLoad(folder, config, nullptr);
    if (cache == nullptr) return false;
    bool cached = depth < MaxFolderDepth;
    for (int i = 0; cached && i < FcCacheNumSubdir(cache); ++i)
        cached = TreeCached(config, FcCacheSubdir(cache, i), depth + 1);
    FcDirCacheUnload(cache);
    return cached;
}

void Sort(FcConfig* config, const std::string& folder, FontFolders& folders, int depth) {
    if (depth > MaxFolderDepth || !IsFolder(folder)) return;
    if (TreeCached(config, Fc(folder), 0)) {
        folders.Cached.push_back(folder);
        return;
    }
    folders.AllCached = false;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (IsFolder(path)) {
            Sort(config, path, folders, depth + 1);
        } else {
            folders.Uncached.push_back(path);
        }
    }
    ::closedir(listing);
}

std::string XmlText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The system's configuration with only the cached font folders, and the fonts of the others
// as the program's own, which fontconfig reads without a cache: it then has nothing to
// write. Null when it cannot be made.
FcConfig* ConfigurationOf(FcConfig* system, const FontFolders& folders) {
    FcChar8* file = FcConfigGetFilename(system, nullptr);
    if (file == nullptr) return nullptr;
    std::string xml = "<fontconfig><include>";
    xml += XmlText(reinterpret_cast<const char*>(file));
    xml += "</include><reset-dirs/>";
    FcStrFree(file);
    for (const std::string& folder : folders.Cached) xml += "<dir>" + XmlText(folder) + "</dir>";
    xml += "</fontconfig>";
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return nullptr;
    if (FcConfigParseAndLoadFromMemory(config, Fc(xml), FcTrue) == FcFalse) {
        FcConfigDestroy(config);
        return nullptr;
    }
    for (const std::string& path : folders.Uncached)
        static_cast<void>(FcConfigAppFontAddFile(config, Fc(path)));
    return config;
}

// The configuration Qt's font database then finds in place (FcInit keeps a current one); a
// failure leaves Qt to load and report it as it would have.
void LoadFontConfiguration() {
    FcConfig* system = FcInitLoadConfig();
    if (system == nullptr) return;
    FontFolders folders;
    FcStrList* dirs = FcConfigGetFontDirs(system);
    for (FcChar8* dir; dirs != nullptr && (dir = FcStrListNext(dirs)) != nullptr;)
        Sort(system, reinterpret_cast<const char*>(dir), folders, 0);
    if (dirs != nullptr) FcStrListDone(dirs);
    FcConfig* config = folders.AllCached ? nullptr : ConfigurationOf(system, folders);
    // Every folder cached: the system's configuration reads caches only.
    static_cast<void>(FcConfigSetCurrent(config != nullptr ? config : system));
    if (config != nullptr) FcConfigDestroy(config);
    FcConfigDestroy(system);
}

}  // namespace

FontWarmUp::FontWarmUp() : loading_(LoadFontConfiguration) {}

FontWarmUp::~FontWarmUp() { Wait(); }

void FontWarmUp::Wait() {
    if (loading_.joinable()) loading_.join();
}

}  // namespace sorvel
