#pragma once
// The drives of the chooser on Linux: the mounted file systems a user would pick, each
// remembering its own current folder, as drives do on other systems.

#include <QComboBox>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DirListing.h"

namespace sorvel {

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

// The drive box. OnChange runs after the user has picked another drive, through Guard.
class DriveComboBox : public QComboBox {
public:
    DriveComboBox(const DriveTable& drives, const std::string& current, QWidget* parent);

    // The root of the drive shown.
    std::string Drive() const;

    std::function<void()> OnChange;
    CommandGuard Guard;

private:
    const DriveTable& drives_;
};

}  // namespace sorvel
