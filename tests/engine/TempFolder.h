#pragma once
// A fresh temporary folder for a test's real files, removed with everything in it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvel::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvel-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

    // A file holding exactly these bytes.
    std::string Write(std::string_view name, std::string_view bytes) const {
        std::string path = PathOf(name);  // not const: returned by move
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + path);
        const bool ok =
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        if (!ok) throw std::runtime_error("cannot write " + path);
        return path;
    }

    // A sparse file of `size` bytes (costs no disk) with marker bytes at chosen offsets.
    std::string WriteSparse(
        std::string_view name, std::int64_t size,
        const std::vector<std::pair<std::int64_t, std::string>>& markers) const {
        std::string path = PathOf(name);  // not const: returned by move
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + path);
        bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        for (const auto& [offset, bytes] : markers)
            ok = ok && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                           static_cast<ssize_t>(bytes.size());
        ::close(fd);
        if (!ok) throw std::runtime_error("cannot make sparse file " + path);
        return path;
    }

private:
    std::string path_;
};

// Bytes 0, 1, 2, ... wrapping at 256: every offset's content is known without a file.
inline std::string CountingBytes(std::int64_t size) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i & 0xFF);
    return bytes;
}

}  // namespace sorvel::test
