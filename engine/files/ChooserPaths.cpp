/*
 * Turns the kernel's mount table into the drives a chooser offers, and a folder into its
 * sub-folders and files. MountedDrives reads the table, ParseMounts filters and orders it, and a
 * DriveTable built from such a list remembers one current folder per drive. DriveOf decides which
 * drive owns a path through IsInside, the whole-part comparison that the mount filter and
 * FolderChain also rely on. The path helpers work on text alone; ListFolder and MountedDrives ask
 * the file system.
 */
#include "files/ChooserPaths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "files/FileError.h"

namespace sorvel {
namespace {

enum class EntryKind { Folder, File, Other };

// d_type saves a stat per name; links and file systems without d_type need one.
EntryKind KindOf(int folderFd, const dirent& entry) {
    if (entry.d_type == DT_DIR) return EntryKind::Folder;
    if (entry.d_type == DT_REG) return EntryKind::File;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return EntryKind::Other;
    // Flag 0 makes fstatat follow a link, so it counts as what it points to. The name is resolved
    // against the open folder, so no full path has to be built.
    struct stat info {};
    if (::fstatat(folderFd, entry.d_name, &info, 0) != 0) return EntryKind::Other;  // dangling
    if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// File systems of the kernel's own, never a place for the user's files.
constexpr std::array<std::string_view, 24> PseudoTypes = {
    "proc",       "sysfs",      "cgroup",    "cgroup2",     "devpts",      "devtmpfs",
    "mqueue",     "securityfs", "debugfs",   "tracefs",     "pstore",      "bpf",
    "autofs",     "hugetlbfs",  "configfs",  "fusectl",     "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",       "selinuxfs", "fuse.portal", "squashfs",    "ramfs"};

// Trees that hold the system's own mounts (tmpfs under /run included).
constexpr std::array<std::string_view, 5> SystemTrees = {"/proc", "/sys", "/dev", "/run", "/snap"};

// The mount table escapes blanks, tabs, newlines and backslashes as three octal digits.
std::string Unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
        // A backslash without three octal digits after it is kept as it stands. For "My\040Disk"
        // the digits give 0 * 64 + 4 * 8 + 0 = 32, a blank, and the index then skips them.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(i + 1) && isOctal(i + 2) &&
            isOctal(i + 3)) {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                            (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool UserWouldPick(const std::string& point, const std::string& type) {
    // The order of the tests matters: the root counts whatever its type, even one listed in
    // PseudoTypes, and /run/media has to be accepted before the /run tree rejects it.
    if (point == "/") return true;
    if (std::find(PseudoTypes.begin(), PseudoTypes.end(), type) != PseudoTypes.end()) return false;
    if (IsInside("/run/media", point)) return true;  // where desktops mount removable media
    return std::none_of(SystemTrees.begin(), SystemTrees.end(),
                        [&](std::string_view tree) { return IsInside(std::string(tree), point); });
}

std::string LabelOf(const std::string& point, const std::string& device) {
    // /dev/sda1 mounted on /mnt/data reads "/mnt/data [sda1]"; a source outside /dev, such as
    // tmpfs or a network share, adds nothing to the mount point.
    if (!device.starts_with("/dev/")) return point;
    return point + " [" + LastPathPart(device) + "]";
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

std::vector<std::string> FolderChain(const std::string& root, const std::string& folder) {
    std::vector<std::string> chain{root};
    if (folder == root) return chain;
    if (!IsInside(root, folder)) {
        chain.push_back(folder);
        return chain;
    }
    // Each pass adds the path up to the next slash. From "/" to "/home/user", pos starts at 1 and
    // the cuts at 5 and 10 give "/home" and "/home/user".
    std::size_t pos = root.size();
    while (pos < folder.size()) {
        if (folder[pos] == '/') ++pos;
        const std::size_t end = std::min(folder.find('/', pos), folder.size());
        // An empty part, left by a doubled or trailing slash, adds no entry.
        if (end > pos) chain.push_back(folder.substr(0, end));
        pos = end;
    }
    return chain;
}

bool IsInside(const std::string& root, const std::string& path) {
    if (!path.starts_with(root)) return false;
    // A shared prefix is not enough: "/homework" starts with "/home", but the character after it
    // is 'w', so it lies outside. A root that ends with a slash, as "/" does, already marks the
    // boundary itself.
    return path.size() == root.size() || root.ends_with('/') || path[root.size()] == '/';
}

std::string LastPathPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return path;
    // A trailing slash is dropped and the rest tried again, so "/home/user/" gives "user"; "/"
    // alone is returned whole.
    if (slash + 1 == path.size())
        return path.size() == 1 ? path : LastPathPart(path.substr(0, slash));
    return path.substr(slash + 1);
}

FolderListing ListFolder(const std::string& folder) {
    std::unique_ptr<DIR, FolderCloser> dir(::opendir(folder.c_str()));
    if (!dir) throw FileError::FromErrno(folder, errno, FileAction::OpenFolder);
    FolderListing listing;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared on every pass because KindOf may have set it for the entry before.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) break;
        if (entry->d_name[0] == '.') continue;  // hidden, and the "." and ".." entries
        switch (KindOf(::dirfd(dir.get()), *entry)) {
            case EntryKind::Folder:
                listing.Folders.emplace_back(entry->d_name);
                break;
            case EntryKind::File:
                listing.Files.emplace_back(entry->d_name);
                break;
            case EntryKind::Other:
                break;
        }
    }
    // A failure midway discards the names gathered so far, so the caller never takes a partial
    // listing for a full one.
    if (errno != 0) throw FileError::FromErrno(folder, errno, FileAction::OpenFolder);
    return listing;
}

std::vector<Drive> ParseMounts(std::string_view table) {
    std::vector<Drive> drives;
    std::istringstream lines{std::string(table)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        // Unescaped only after the line is split, or a blank inside a mount point would cut the
        // field in two.
        point = Unescape(point);
        if (!UserWouldPick(point, type)) continue;
        Drive drive{point, LabelOf(point, Unescape(device)), point};
        // Each root is kept once, so FolderOf can stop at its first match.
        const auto same = std::find_if(drives.begin(), drives.end(),
                                       [&](const Drive& d) { return d.Root == point; });
        if (same != drives.end()) {
            *same = drive;  // mounted over: the later mount is the one seen
        } else {
            drives.push_back(drive);
        }
    }
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
        // The root is placed first explicitly; MountedDrives looks for it at the front, and
        // DriveOf falls back to index 0.
        if ((a.Root == "/") != (b.Root == "/")) return a.Root == "/";
        return a.Root < b.Root;
    });
    return drives;
}

std::vector<Drive> MountedDrives() {
    std::ifstream file("/proc/self/mounts");
    // A table that cannot be opened reads as empty text, which ends in the single root drive added
    // below.
    const std::string table((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<Drive> drives = ParseMounts(table);
    // Single files bind-mounted into containers (/etc/hosts and the like) are no drives.
    std::erase_if(drives, [](const Drive& drive) {
        struct stat info {};
        return ::stat(drive.Root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
    });
    if (drives.empty() || drives.front().Root != "/")
        drives.insert(drives.begin(), {"/", "/", "/"});
    return drives;
}

std::size_t DriveOf(const std::vector<Drive>& drives, const std::string& path) {
    std::size_t best = 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        // The longest root wins: with "/" and "/home", the path "/home/user" matches both, and
        // length 5 beats 1. When no root holds the path, the result is 0, which is a valid index
        // only if the list is not empty.
        if (IsInside(drives[i].Root, path) && drives[i].Root.size() > bestLength) {
            best = i;
            bestLength = drives[i].Root.size();
        }
    }
    return best;
}

DriveTable::DriveTable(std::vector<Drive> drives, const std::string& current)
    : drives_(std::move(drives)) {
    // The list must never be empty, since Remember indexes it with whatever IndexOf returns.
    if (drives_.empty()) drives_.push_back({"/", "/", "/"});
    Remember(current);
}

std::string DriveTable::FolderOf(const std::string& root) const {
    for (const Drive& drive : drives_) {
        if (drive.Root == root) return drive.Folder;
    }
    return root;
}

void DriveTable::Remember(const std::string& folder) {
    Drive& drive = drives_[IndexOf(folder)];
    // IndexOf also answers 0 for a folder that no drive holds; this test keeps such a folder from
    // becoming the first drive's current one.
    if (IsInside(drive.Root, folder)) drive.Folder = folder;
}

}  // namespace sorvel
