#pragma once
// The file chooser's paths, drives and folder listings, without widgets: names are raw
// bytes throughout, so a name that is not valid UTF-8 is still listed and can be opened.
// The drives of Linux are the mounted file systems a user would pick, each remembering its
// own current folder, as drives do on other systems.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel {

// The path of `name` inside `folder`; the slash is left out when the folder ends with one.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folders from the root `root` down to `folder` (both included), as full paths.
// `folder` lies inside `root`; a folder outside it yields `root` followed by `folder`.
std::vector<std::string> FolderChain(const std::string& root, const std::string& folder);

// True when `path` is `root` or lies below it (whole parts of the path compared).
bool IsInside(const std::string& root, const std::string& path);

// The last part of a path ("/" for the root itself).
std::string LastPathPart(const std::string& path);

struct FolderListing {
    std::vector<std::string> Folders;  // sub-folders and links to folders, raw names
    std::vector<std::string> Files;    // regular files and links to them, raw names
};

// Lists `folder`, leaving out hidden names (a leading dot) and anything that is neither a
// folder nor a regular file, in the order the folder gives them (the chooser sorts them as
// a user reads them). Throws FileError naming the folder when it cannot be read.
FolderListing ListFolder(const std::string& folder);

struct Drive {
    std::string Root;    // mount point, raw bytes
    std::string Label;   // what the drive box shows, UTF-8
    std::string Folder;  // the drive's current folder, raw bytes; starts at Root
};

// The drives of a mount table in the format of /proc/self/mounts: the root first, then the
// other mount points in order of their paths. Pseudo file systems and mounts under /proc,
// /sys, /dev and /run (but /run/media) are left out; a point mounted twice counts once.
std::vector<Drive> ParseMounts(std::string_view table);

// The drives mounted now, only those whose mount point is a folder; at least the root.
std::vector<Drive> MountedDrives();

// The index of the drive holding `path`: the one with the longest root leading to it.
std::size_t DriveOf(const std::vector<Drive>& drives, const std::string& path);

// The drives and the current folder of each, shared by the drive box and the folder list.
class DriveTable {
public:
    // `current` becomes the current folder of the drive that holds it.
    DriveTable(std::vector<Drive> drives, const std::string& current);

    const std::vector<Drive>& Drives() const { return drives_; }
    std::size_t IndexOf(const std::string& path) const { return DriveOf(drives_, path); }
    // The current folder of the drive whose root is `root` (the root itself if unknown).
    std::string FolderOf(const std::string& root) const;
    // `folder` becomes the current folder of the drive that holds it.
    void Remember(const std::string& folder);

private:
    std::vector<Drive> drives_;
};

}  // namespace sorvel
