// Volumes: the machine's drive roots and their kinds, read from the mount table.
//
// A drive root is a mount point with a trailing '/' ("/", "/media/ann/CARD/"). Every mount
// point gives at most one root, however often it appears in the table; the mount that is
// visible there (the last one in the table) decides its kind. Roots are listed in mount-point
// order, compared byte by byte, so "/" always comes first.
//
// Kinds (ClassifyMount, in this order of precedence):
//   DRIVE_FIXED       the root file system "/" whatever it is; any other block-device file
//                     system that is not removable; zfs datasets
//   DRIVE_REMOTE      nfs, nfs4, cifs, smb3, smbfs, sshfs (fuse.sshfs) and the other network
//                     file systems (9p, ceph, glusterfs, afs, davfs, rclone, s3fs, ...)
//   DRIVE_RAMDISK     tmpfs or ramfs mounted outside /dev, /proc, /run and /sys
//   DRIVE_NO_ROOT_DIR pseudo file systems (proc, sysfs, cgroup, devpts, ...) and system tmpfs
//                     mounts under /dev, /proc, /run or /sys: never listed as roots
//   DRIVE_FLOPPY      a floppy device (/dev/fd*); a kind of its own so that the Floppy setting
//                     can govern it apart from other removable media
//   DRIVE_CDROM       iso9660 or udf, or a /dev/sr* device
//   DRIVE_REMOVABLE   a block device whose disk has /sys/block/<disk>/removable = 1, or any
//                     block device mounted under /media or /run/media
// A file system that is none of these (no block device behind it and not known as a network
// or RAM file system: overlay away from "/", fuse portals, ...) is DRIVE_NO_ROOT_DIR too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;
constexpr UINT DRIVE_FLOPPY = 7;

// One line of the mount table, with escapes such as \040 already decoded.
struct MountEntry {
    std::string source;      // "/dev/sda1", "server:/export", "tmpfs", "proc"
    std::string mountPoint;  // "/", "/media/ann/MY CARD"
    std::string fsType;      // "ext4", "nfs4", "fuse.sshfs"
};

// Whether the disk behind a block-device source ("/dev/sdb1") is removable media.
using RemovableDiskQuery = std::function<bool(const std::string& source)>;

// The kind of one mount; a pure function of the entry and the removable-disk fact.
UINT ClassifyMount(const MountEntry& entry, const RemovableDiskQuery& isRemovableDisk);

// The removable fact from sysfs under `sysRoot` ("/sys" on a live system): the source is
// resolved to its kernel name (symbolic links such as /dev/disk/by-label/... followed), a
// partition to its disk (through <sysRoot>/class/block/<name>), and
// <sysRoot>/block/<disk>/removable is read. False when any step fails.
bool DiskIsRemovable(const std::string& source, const std::string& sysRoot);

// Parses a mount table file (mountinfo format such as /proc/self/mountinfo, or fstab/mtab
// format) through libmount. False when the file cannot be read.
bool ReadMountTable(const std::string& path, std::vector<MountEntry>& entries);

struct DriveRoot {
    std::string rootPath;  // mount point with a trailing '/'
    UINT kind;             // never DRIVE_NO_ROOT_DIR or DRIVE_UNKNOWN in a listing
};

// The listable roots of a mount table: one per mount point, classified by its visible (last)
// mount, without no-root entries, in mount-point order.
std::vector<DriveRoot> ListDriveRoots(const std::vector<MountEntry>& entries,
                                      const RemovableDiskQuery& isRemovableDisk);
// The kind of `rootPath` among `roots`; DRIVE_NO_ROOT_DIR when it is none of them (a path
// that is not a mount point, or one without its trailing '/').
UINT DriveTypeOf(const std::vector<DriveRoot>& roots, const std::string& rootPath);

// The live machine: the mount table and sysfs read afresh on every call.
std::vector<DriveRoot> GetDriveRoots();
UINT GetDriveType(const char* rootPath);

// Points the live calls at another mount table and sysfs folder (tests build a machine of
// their own from text files); empty strings restore /proc/self/mountinfo and /sys.
void SetVolumeSources(const std::string& mountTablePath, const std::string& sysRoot);
