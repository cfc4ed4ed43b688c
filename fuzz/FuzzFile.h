#pragma once
// A real file for fuzz targets that go through the engine's file reading: one per process,
// in a fresh temporary folder that is removed when the fuzzer exits.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace sorvel::fuzz {

class FuzzFile {
public:
    static FuzzFile& Instance() {
        // Never destroyed, so the exit handler below can still read the folder's name.
        static FuzzFile* const file = new FuzzFile;
        return *file;
    }
    const std::string& Path() const { return path_; }

    // The file becomes `size` bytes (sparse, no disk) holding `bytes` at `offset`.
    void Write(std::string_view bytes, std::int64_t offset, std::int64_t size) const {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        ok = ok && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                       static_cast<ssize_t>(bytes.size());
        ::close(fd);
        if (!ok) std::abort();
    }
    void Truncate(std::int64_t size) const {
        if (::truncate(path_.c_str(), static_cast<off_t>(size)) != 0) std::abort();
    }

private:
    FuzzFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sorvel-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder_ = pattern;
        path_ = folder_ + "/file";
        std::atexit([] { std::filesystem::remove_all(Instance().folder_); });
    }
    std::string folder_;
    std::string path_;
};

}  // namespace sorvel::fuzz
