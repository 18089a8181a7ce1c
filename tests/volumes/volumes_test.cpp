// Drive roots and kinds from mount tables written at test time in the kernel's mountinfo format:
//   ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [TAGS] - FS-TYPE SOURCE SUPER-OPTIONS
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/kernel/volumes.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// One mountinfo line; `point` is written as the kernel writes it (spaces as \040).
std::string Line(int id, const std::string& point, const std::string& type, const std::string& source) {
    return std::to_string(id) + " 1 8:" + std::to_string(id) + " / " + point + " rw,relatime shared:" +
           std::to_string(id) + " - " + type + " " + source + " rw\n";
}

// Removable disks of the tests' imaginary machine (names unlikely to exist under /dev).
bool FakeRemovable(const std::string& source) { return source == "/dev/qvdb1" || source == "/dev/qvdb"; }

struct KindCase {
    const char* point;  // as unescaped by the parser
    const char* type;
    const char* source;
    UINT kind;
};

// Each row follows one rule of the classification.
const KindCase kKindCases[] = {
    {"/", "ext4", "/dev/nvme0n1p2", DRIVE_FIXED},                 // the root file system
    {"/", "overlay", "overlay", DRIVE_FIXED},                     // ... whatever it is
    {"/", "tmpfs", "tmpfs", DRIVE_FIXED},                         // ... even in memory
    {"/home", "ext4", "/dev/sda1", DRIVE_FIXED},                  // a block device, not removable
    {"/boot/efi", "vfat", "/dev/sda2", DRIVE_FIXED},
    {"/srv/pool", "zfs", "tank/data", DRIVE_FIXED},               // a local pool dataset
    {"/mnt/stick", "vfat", "/dev/qvdb1", DRIVE_REMOVABLE},        // sysfs says removable
    {"/mnt/whole", "vfat", "/dev/qvdb", DRIVE_REMOVABLE},
    {"/media/ann/CARD", "exfat", "/dev/sdc1", DRIVE_REMOVABLE},   // under /media
    {"/media", "ext4", "/dev/sdc2", DRIVE_REMOVABLE},
    {"/run/media/ann/STICK", "vfat", "/dev/sdd1", DRIVE_REMOVABLE},  // under /run/media
    {"/mediathek", "ext4", "/dev/sde1", DRIVE_FIXED},             // only a name like /media
    {"/mnt/dvd", "iso9660", "/dev/loop0", DRIVE_CDROM},           // by file system
    {"/mnt/bluray", "udf", "/dev/sdf", DRIVE_CDROM},
    {"/mnt/disc", "hfsplus", "/dev/sr0", DRIVE_CDROM},            // by device
    {"/media/ann/DISC", "iso9660", "/dev/sr1", DRIVE_CDROM},      // a disc under /media stays a disc
    {"/mnt/floppy", "vfat", "/dev/fd0", DRIVE_FLOPPY},
    {"/media/floppy", "msdos", "/dev/fd1", DRIVE_FLOPPY},
    {"/net/home", "nfs", "server:/export/home", DRIVE_REMOTE},
    {"/net/data", "nfs4", "server:/data", DRIVE_REMOTE},
    {"/mnt/share", "cifs", "//server/share", DRIVE_REMOTE},
    {"/mnt/smb", "smb3", "//nas/photos", DRIVE_REMOTE},
    {"/mnt/ssh", "fuse.sshfs", "ann@host:/home/ann", DRIVE_REMOTE},
    {"/run/user/1000/gvfs", "fuse.sshfs", "ann@host:/", DRIVE_REMOTE},  // remote beats /run
    {"/mnt/ram", "tmpfs", "tmpfs", DRIVE_RAMDISK},                // RAM disks outside system folders
    {"/tmp", "tmpfs", "tmpfs", DRIVE_RAMDISK},
    {"/scratch", "ramfs", "ramfs", DRIVE_RAMDISK},
    {"/devices", "tmpfs", "tmpfs", DRIVE_RAMDISK},                // not below /dev
    {"/dev/shm", "tmpfs", "tmpfs", DRIVE_NO_ROOT_DIR},            // system tmpfs mounts
    {"/run", "tmpfs", "tmpfs", DRIVE_NO_ROOT_DIR},
    {"/run/user/1000", "tmpfs", "tmpfs", DRIVE_NO_ROOT_DIR},
    {"/sys/fs/cgroup", "tmpfs", "tmpfs", DRIVE_NO_ROOT_DIR},
    {"/proc/driver", "ramfs", "none", DRIVE_NO_ROOT_DIR},
    {"/proc", "proc", "proc", DRIVE_NO_ROOT_DIR},                 // pseudo file systems
    {"/sys", "sysfs", "sysfs", DRIVE_NO_ROOT_DIR},
    {"/sys/fs/cgroup/unified", "cgroup2", "cgroup2", DRIVE_NO_ROOT_DIR},
    {"/sys/fs/cgroup/cpu", "cgroup", "cgroup", DRIVE_NO_ROOT_DIR},
    {"/dev", "devtmpfs", "udev", DRIVE_NO_ROOT_DIR},
    {"/dev/pts", "devpts", "devpts", DRIVE_NO_ROOT_DIR},
    {"/proc/sys/fs/binfmt_misc", "autofs", "systemd-1", DRIVE_NO_ROOT_DIR},
    {"/var/lib/docker/overlay2/x/merged", "overlay", "overlay", DRIVE_NO_ROOT_DIR},
};

}  // namespace

TEST(ClassifyMount, EachRuleGivesItsKind) {
    for (const KindCase& c : kKindCases) {
        MountEntry entry{c.source, c.point, c.type};
        EXPECT_EQ(ClassifyMount(entry, FakeRemovable), c.kind) << c.point << " " << c.type << " " << c.source;
    }
}

TEST(ClassifyMount, RemovableFactDecidesOnlyForBlockDevices) {
    auto everythingRemovable = [](const std::string&) { return true; };
    EXPECT_EQ(ClassifyMount({"/dev/sda1", "/home", "ext4"}, everythingRemovable), DRIVE_REMOVABLE);
    EXPECT_EQ(ClassifyMount({"/dev/sda1", "/", "ext4"}, everythingRemovable), DRIVE_FIXED);
    EXPECT_EQ(ClassifyMount({"tmpfs", "/mnt/ram", "tmpfs"}, everythingRemovable), DRIVE_RAMDISK);
    EXPECT_EQ(ClassifyMount({"server:/x", "/net/x", "nfs"}, everythingRemovable), DRIVE_REMOTE);
    EXPECT_EQ(ClassifyMount({"/dev/sda1", "/home", "ext4"}, nullptr), DRIVE_FIXED);
}

TEST(ReadMountTable, ParsesEveryKindFromMountinfoText) {
    TempFolder temp;
    std::string table;
    int id = 20;
    for (const KindCase& c : kKindCases) {
        if (std::string(c.point) == "/" && std::string(c.type) != "ext4") continue;  // one root
        table += Line(id++, c.point, c.type, c.source);
    }
    std::string path = temp.path() + "/mountinfo";
    WriteFile(path, table);

    std::vector<MountEntry> entries;
    ASSERT_TRUE(ReadMountTable(path, entries));
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(id - 20));
    std::set<std::string> listed;
    for (const DriveRoot& root : ListDriveRoots(entries, FakeRemovable)) listed.insert(root.rootPath);
    for (const KindCase& c : kKindCases) {
        if (std::string(c.point) == "/" && std::string(c.type) != "ext4") continue;
        std::string root = std::string(c.point) + (std::string(c.point) == "/" ? "" : "/");
        bool listable = c.kind != DRIVE_NO_ROOT_DIR;
        EXPECT_EQ(listed.count(root) == 1, listable) << root;
    }
}

TEST(ReadMountTable, DecodesEscapesInMountPoints) {
    TempFolder temp;
    std::string path = temp.path() + "/mountinfo";
    // \040 is a space, \011 a tab, \134 a backslash.
    WriteFile(path, Line(1, "/", "ext4", "/dev/sda1") +
                        Line(2, "/media/ann/MY\\040CARD", "vfat", "/dev/sdb1") +
                        Line(3, "/mnt/tab\\011and\\134slash", "ext4", "/dev/sdc1"));
    std::vector<MountEntry> entries;
    ASSERT_TRUE(ReadMountTable(path, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].mountPoint, "/media/ann/MY CARD");
    EXPECT_EQ(entries[1].source, "/dev/sdb1");
    EXPECT_EQ(entries[1].fsType, "vfat");
    EXPECT_EQ(entries[2].mountPoint, "/mnt/tab\tand\\slash");
}

TEST(ReadMountTable, MissingFileFails) {
    std::vector<MountEntry> entries{{"x", "/x", "ext4"}};
    EXPECT_FALSE(ReadMountTable("/nonexistent/quill/mountinfo", entries));
    EXPECT_TRUE(entries.empty());
}

TEST(ListDriveRoots, OneRootPerMountPointInMountPointOrder) {
    std::vector<MountEntry> entries = {
        {"/dev/sdb1", "/mnt/b", "ext4"},
        {"tmpfs", "/mnt/a", "tmpfs"},
        {"/dev/sda1", "/", "ext4"},
        {"/dev/sdc1", "/mnt/b", "ext4"},            // the same point again: listed once
        {"proc", "/proc", "proc"},
        {"/dev/sdd1", "/mnt/data", "ext4"},
        {"server:/data", "/mnt/data", "nfs4"},      // mounted over: the visible mount decides
        {"tmpfs", "/mnt/hidden", "tmpfs"},
        {"sysfs", "/mnt/hidden", "sysfs"},          // now a pseudo file system: not listed
        {"/dev/sde1", "/media/ann/MY CARD", "vfat"},
        {"/dev/sdf1", "/media/ann/MY", "vfat"},
    };
    std::vector<DriveRoot> roots = ListDriveRoots(entries, nullptr);
    std::vector<std::pair<std::string, UINT>> got;
    for (const DriveRoot& root : roots) got.emplace_back(root.rootPath, root.kind);
    std::vector<std::pair<std::string, UINT>> expected = {
        {"/", DRIVE_FIXED},
        {"/media/ann/MY/", DRIVE_REMOVABLE},  // "MY" is a prefix of "MY CARD": it comes first
        {"/media/ann/MY CARD/", DRIVE_REMOVABLE},
        {"/mnt/a/", DRIVE_RAMDISK},
        {"/mnt/b/", DRIVE_FIXED},
        {"/mnt/data/", DRIVE_REMOTE},
    };
    EXPECT_EQ(got, expected);

    EXPECT_EQ(DriveTypeOf(roots, "/mnt/data/"), DRIVE_REMOTE);
    EXPECT_EQ(DriveTypeOf(roots, "/mnt/data"), DRIVE_NO_ROOT_DIR);  // a root ends in '/'
    EXPECT_EQ(DriveTypeOf(roots, "/mnt/hidden/"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(DriveTypeOf(roots, "/proc/"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(DriveTypeOf(roots, "/mnt/"), DRIVE_NO_ROOT_DIR);  // a folder, not a mount point
}

// A sysfs folder like the kernel's: block/<disk>/removable, and class/block/<name> leading to
// the device's folder, a partition's folder lying inside its disk's.
TEST(DiskIsRemovable, ReadsSysfsForDisksAndPartitions) {
    TempFolder temp;
    std::string sys = temp.path() + "/sys";
    for (const char* disk : {"qvda", "qvdb"}) {
        fs::create_directories(sys + "/devices/pci0/block/" + disk + "/" + disk + "1");
        fs::create_directories(sys + "/block");
        fs::create_directory_symlink("../devices/pci0/block/" + std::string(disk), sys + "/block/" + disk);
        fs::create_directories(sys + "/class/block");
        fs::create_directory_symlink("../../devices/pci0/block/" + std::string(disk) + "/" + disk + "1",
                                     sys + "/class/block/" + disk + "1");
    }
    WriteFile(sys + "/devices/pci0/block/qvda/removable", "0\n");
    WriteFile(sys + "/devices/pci0/block/qvdb/removable", "1\n");

    EXPECT_FALSE(DiskIsRemovable("/dev/qvda", sys));
    EXPECT_FALSE(DiskIsRemovable("/dev/qvda1", sys));
    EXPECT_TRUE(DiskIsRemovable("/dev/qvdb", sys));
    EXPECT_TRUE(DiskIsRemovable("/dev/qvdb1", sys));
    EXPECT_FALSE(DiskIsRemovable("/dev/qvdz1", sys));  // unknown to sysfs
    EXPECT_FALSE(DiskIsRemovable("tmpfs", sys));
    EXPECT_FALSE(DiskIsRemovable("server:/export", sys));

    // The live calls read the same facts once pointed at this machine.
    std::string table = temp.path() + "/mountinfo";
    WriteFile(table, Line(1, "/", "ext4", "/dev/qvda1") + Line(2, "/mnt/stick", "vfat", "/dev/qvdb1") +
                         Line(3, "/mnt/disk", "ext4", "/dev/qvda2") + Line(4, "/mnt/my\\040ram", "tmpfs", "tmpfs"));
    SetVolumeSources(table, sys);
    EXPECT_EQ(GetDriveType("/mnt/stick/"), DRIVE_REMOVABLE);
    EXPECT_EQ(GetDriveType("/mnt/disk/"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType("/mnt/my ram/"), DRIVE_RAMDISK);
    EXPECT_EQ(GetDriveType("/"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType("/mnt/"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveType(nullptr), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveRoots().size(), 4u);
    SetVolumeSources("", "");
}

TEST(GetDriveRoots, LiveMachineListsTheRootFileSystemFirst) {
    std::vector<DriveRoot> roots = GetDriveRoots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front().rootPath, "/");
    EXPECT_EQ(roots.front().kind, DRIVE_FIXED);
    EXPECT_EQ(GetDriveType("/"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType("/proc/"), DRIVE_NO_ROOT_DIR);
    for (const DriveRoot& root : roots) EXPECT_EQ(root.rootPath.back(), '/');
}
