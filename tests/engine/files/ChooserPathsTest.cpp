// The chooser's drives, folder chains and folder listings, from mount tables, paths and a
// real folder alone, without widgets.

#include "files/ChooserPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "TempFolder.h"
#include "files/FileError.h"

namespace sorvel {
namespace {

// Checks how mount table text becomes a list of drives, how a path finds its drive and each drive
// keeps its own folder, how paths are split and joined, and how a real folder is listed. The tests
// share no state and can run in any order. Parsing runs on a literal table with exact answers,
// while the machine's own mounts are checked only for the root. This helper reduces drives to
// their root paths, so one comparison covers both which entries survive and their order.
std::vector<std::string> Roots(const std::vector<Drive>& drives) {
    std::vector<std::string> roots;
    roots.reserve(drives.size());
    for (const Drive& drive : drives) roots.push_back(drive.Root);
    return roots;
}

TEST(ChooserDrives, MountTableKeepsWhatAUserWouldPickRootFirst) {
    // The root filesystem comes near the end and /home appears twice, so neither the order nor the
    // uniqueness of the result can come from the table itself. The doubled backslash puts a
    // literal \040 in the text, the mount table's octal escape for a space.
    const char* table =
        "proc /proc proc rw 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "/dev/sdb1 /media/ann/My\\040Stick vfat rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
        "/dev/sdc1 /run/media/ann/CARD exfat rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "devpts /dev/pts devpts rw 0 0\n"
        "tmpfs /dev/shm tmpfs rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sda3 /home ext4 rw 0 0\n"
        "broken line\n";
    const std::vector<Drive> drives = ParseMounts(table);
    // Five of the sixteen lines survive, with paths in alphabetical order rather than table order.
    // Of the tmpfs mounts only /tmp stays; /run, /run/user/1000 and /dev/shm go.
    EXPECT_EQ(Roots(drives), (std::vector<std::string>{"/", "/home", "/media/ann/My Stick",
                                                       "/run/media/ann/CARD", "/tmp"}));
    EXPECT_EQ(drives[0].Label, "/ [sda1]");
    EXPECT_EQ(drives[1].Label,
              "/home [sda3]");  // mounted over: the later mount counts
    // A tmpfs has no device path to show in brackets, so the label is the bare root.
    EXPECT_EQ(drives[4].Label, "/tmp");
    for (const Drive& drive : drives) EXPECT_EQ(drive.Folder, drive.Root);
}

TEST(ChooserDrives, MountedDrivesStartWithTheRoot) {
    // Other mounts differ from machine to machine, so only the root can be expected. The fatal
    // assertion keeps front() from being called on an empty vector.
    const std::vector<Drive> drives = MountedDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front().Root, "/");
}

TEST(ChooserDrives, EachDriveRemembersItsOwnFolder) {
    // The second argument is the current folder. It replaces the stored folder of the drive that
    // holds it, here /home, and leaves the others as given.
    DriveTable table(
        {{"/", "/", "/"}, {"/home", "home", "/home"}, {"/home/ann/usb", "usb", "/home/ann/usb"}},
        "/home/ann/docs");
    EXPECT_EQ(table.IndexOf("/home/ann/docs"), 1u);
    // The path lies under all three roots, and the longest one wins.
    EXPECT_EQ(table.IndexOf("/home/ann/usb/x"), 2u);
    EXPECT_EQ(table.IndexOf("/homework"),
              0u);  // a root matches whole path parts only
    EXPECT_EQ(table.FolderOf("/home"), "/home/ann/docs");
    // Only "/" contains /etc, so the folder remembered for /home must survive this call.
    table.Remember("/etc");
    table.Remember("/home/ann/usb/photos");
    EXPECT_EQ(table.FolderOf("/"), "/etc");
    EXPECT_EQ(table.FolderOf("/home"), "/home/ann/docs");
    EXPECT_EQ(table.FolderOf("/home/ann/usb"), "/home/ann/usb/photos");
}

TEST(ChooserDrives, FolderChainRunsFromTheDriveRootDown) {
    struct Case {
        std::string Root, Folder;
        std::vector<std::string> Chain;
    };
    // A drive root is one link of the chain however many parts it has: /media/My Stick starts its
    // chain, with no "/media" before it. A folder equal to its root gives a single entry.
    const std::vector<Case> cases = {
        {"/", "/", {"/"}},
        {"/", "/usr/share/doc", {"/", "/usr", "/usr/share", "/usr/share/doc"}},
        {"/home", "/home/ann", {"/home", "/home/ann"}},
        {"/media/My Stick", "/media/My Stick/a b", {"/media/My Stick", "/media/My Stick/a b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderChain(c.Root, c.Folder), c.Chain) << c.Folder;
    // The root already ends in a slash, so joining must not add a second one.
    EXPECT_EQ(JoinPath("/", "etc"), "/etc");
    EXPECT_EQ(JoinPath("/home", "ann"), "/home/ann");
    EXPECT_EQ(LastPathPart("/home/ann"), "ann");
    EXPECT_EQ(LastPathPart("/"), "/");
}

// Links count as what they lead to; hidden names, dangling links and pipes are left out.
TEST(ChooserFolders, ListingKeepsFoldersAndFilesByWhatTheyAre) {
    test::TempFolder tmp;
    ::mkdir(tmp.PathOf("sub").c_str(), 0755);
    ::mkdir(tmp.PathOf(".hidden-folder").c_str(), 0755);
    tmp.Write("plain.txt", "x");
    tmp.Write(".hidden", "x");
    // The byte FF can't occur in valid UTF-8; such a name must come back byte for byte, neither
    // dropped nor converted.
    tmp.Write("bad\xFFname", "x");
    // Relative link targets resolve against the folder holding the link, so these work whatever
    // the current directory is.
    ASSERT_EQ(::symlink("sub", tmp.PathOf("to-sub").c_str()), 0);
    ASSERT_EQ(::symlink("plain.txt", tmp.PathOf("to-plain").c_str()), 0);
    ASSERT_EQ(::symlink("gone", tmp.PathOf("dangling").c_str()), 0);
    ::mkfifo(tmp.PathOf("pipe").c_str(), 0644);

    FolderListing listing = ListFolder(tmp.Path());
    // Sorting makes the comparison independent of the order in which the folder's entries are
    // read.
    std::sort(listing.Folders.begin(), listing.Folders.end());
    std::sort(listing.Files.begin(), listing.Files.end());
    EXPECT_EQ(listing.Folders, (std::vector<std::string>{"sub", "to-sub"}));
    EXPECT_EQ(listing.Files, (std::vector<std::string>{"bad\xFFname", "plain.txt", "to-plain"}));

    const std::string missing = tmp.PathOf("missing");
    try {
        ListFolder(missing);
        // Without this line a listing that returned normally would pass unnoticed.
        ADD_FAILURE() << "a missing folder was listed";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace sorvel
