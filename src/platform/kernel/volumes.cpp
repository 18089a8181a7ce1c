/*
 * Turns a mount table into drive roots with a kind for each. ReadLiveRoots has libmount parse the
 * table, ListDriveRoots keeps one mount per mount point, and ClassifyMount picks the kind, asking
 * DiskIsRemovable about sysfs only when its earlier tests have not decided. Nothing is cached, so
 * GetDriveType builds the whole list again before searching it. The two source paths in Sources()
 * are shared without a lock: call SetVolumeSources only while no other thread makes a live call.
 */
#include "platform/kernel/volumes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <libmount/libmount.h>
#include <map>
#include <string_view>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// `path` is `folder` itself or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view folder) {
    // The character after the prefix must be '/', so "/dev/shm" is below "/dev" but "/device" is
    // not. The size test comes first and keeps the index in range.
    return StartsWith(path, folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), value) != names.end();
}

bool IsNetworkFileSystem(std::string_view type) {
    if (IsOneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "9p", "ncpfs", "afs",
                       "ceph", "coda", "glusterfs", "lustre", "davfs", "ocfs2", "gfs2", "gpfs",
                       "beegfs", "orangefs", "pvfs2", "moosefs", "cephfs"}))
        return true;
    // Network file systems in user space: fuse.<name> (and fuseblk never is one).
    return IsOneOf(type, {"fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.gcsfuse", "fuse.glusterfs",
                          "fuse.ceph-fuse", "fuse.davfs2", "fuse.curlftpfs", "fuse.smbnetfs",
                          "fuse.mfs", "fuse.juicefs", "fuse.afpfs", "fuse.goofys"});
}

bool IsBlockDeviceSource(std::string_view source) { return StartsWith(source, "/dev/"); }

// The last path component of a device path ("/dev/sr0" -> "sr0").
std::string_view DeviceName(std::string_view source) {
    std::size_t slash = source.rfind('/');
    return slash == std::string_view::npos ? source : source.substr(slash + 1);
}

// /dev/fd0, /dev/fd1, ... (not the /dev/fd/ folder of open descriptors).
bool IsFloppyDevice(std::string_view source) {
    // "/dev/fd" has 7 characters, so source[7] is the first one after it: '0' in "/dev/fd0", but
    // '/' in "/dev/fd/3", which fails the digit test.
    return StartsWith(source, "/dev/fd") && source.size() > 7 && source[7] >= '0' && source[7] <= '9';
}

bool IsCompactDiscDevice(std::string_view source) {
    return StartsWith(source, "/dev/sr") || StartsWith(source, "/dev/scd") || source == "/dev/cdrom";
}

// A file that cannot be opened gives the same empty string as an empty first line; DiskIsRemovable
// relies on this to notice that a sysfs entry is absent.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return {};
    return resolved;
}

struct VolumeSources {
    std::string mountTable = "/proc/self/mountinfo";
    std::string sysRoot = "/sys";
};

VolumeSources& Sources() {
    static VolumeSources sources;
    return sources;
}

std::vector<DriveRoot> ReadLiveRoots() {
    std::vector<MountEntry> entries;
    if (!ReadMountTable(Sources().mountTable, entries)) return {};
    std::string sysRoot = Sources().sysRoot;
    // Capturing the local by reference works because ListDriveRoots calls the query only while it
    // runs and does not keep it.
    return ListDriveRoots(entries, [&sysRoot](const std::string& source) { return DiskIsRemovable(source, sysRoot); });
}

}  // namespace

UINT ClassifyMount(const MountEntry& entry, const RemovableDiskQuery& isRemovableDisk) {
    const std::string& point = entry.mountPoint;
    const std::string& type = entry.fsType;
    const std::string& source = entry.source;
    if (point.empty() || point[0] != '/') return DRIVE_NO_ROOT_DIR;
    // Tested before the file system type, so a root on overlay, tmpfs or NFS still counts as
    // fixed.
    if (point == "/") return DRIVE_FIXED;
    if (IsNetworkFileSystem(type)) return DRIVE_REMOTE;
    if (type == "tmpfs" || type == "ramfs") {
        for (std::string_view system : {"/dev", "/proc", "/run", "/sys"})
            if (IsAtOrBelow(point, system)) return DRIVE_NO_ROOT_DIR;
        return DRIVE_RAMDISK;
    }
    // A zfs source is a dataset name such as "tank/home", not a /dev/ path, so the block-device
    // test below would drop it.
    if (type == "zfs") return DRIVE_FIXED;
    if (IsFloppyDevice(source)) return DRIVE_FLOPPY;
    if (type == "iso9660" || type == "udf" || IsCompactDiscDevice(source)) return DRIVE_CDROM;
    if (!IsBlockDeviceSource(source)) return DRIVE_NO_ROOT_DIR;
    // The mount point alone decides here, which spares the sysfs lookup.
    if (IsAtOrBelow(point, "/media") || IsAtOrBelow(point, "/run/media")) return DRIVE_REMOVABLE;
    // The query may be empty; calling an empty std::function would throw.
    if (isRemovableDisk && isRemovableDisk(source)) return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

bool DiskIsRemovable(const std::string& source, const std::string& sysRoot) {
    if (!IsBlockDeviceSource(source)) return false;
    // /dev/disk/by-label/CARD and the like lead to the kernel's own name (/dev/sdb1).
    std::string device = RealPath(source);
    // A device node that does not exist here cannot be resolved, so the name is taken from the
    // source as written.
    if (device.empty()) device = source;
    std::string name(DeviceName(device));
    if (name.empty()) return false;

    // Only whole disks have a folder directly under block: "sdb" is answered here, while "sdb1"
    // reads as empty and goes on to the partition step.
    std::string removable = ReadFirstLine(sysRoot + "/block/" + name + "/removable");
    if (removable.empty()) {
        // A partition: its sysfs folder lies inside its disk's folder.
        std::string partition = RealPath(sysRoot + "/class/block/" + name);
        std::size_t slash = partition.rfind('/');
        if (partition.empty() || slash == std::string::npos || slash == 0) return false;
        // Cutting the last component from ".../block/sdb/sdb1" leaves ".../block/sdb", whose own
        // last component, "sdb", is the disk.
        std::string disk(DeviceName(std::string_view(partition).substr(0, slash)));
        removable = ReadFirstLine(sysRoot + "/block/" + disk + "/removable");
    }
    return removable == "1";
}

bool ReadMountTable(const std::string& path, std::vector<MountEntry>& entries) {
    // Cleared before anything can fail, so a false return leaves the list empty rather than
    // holding old entries.
    entries.clear();
    libmnt_table* table = mnt_new_table();
    if (!table) return false;
    if (mnt_table_parse_file(table, path.c_str()) != 0) {
        mnt_unref_table(table);
        return false;
    }
    libmnt_iter* iterator = mnt_new_iter(MNT_ITER_FORWARD);
    if (!iterator) {
        mnt_unref_table(table);
        return false;
    }
    libmnt_fs* fs = nullptr;
    while (mnt_table_next_fs(table, iterator, &fs) == 0) {
        // These three strings belong to the table; the entry copies them into its own strings
        // before the table is released below.
        const char* source = mnt_fs_get_source(fs);
        const char* target = mnt_fs_get_target(fs);
        const char* type = mnt_fs_get_fstype(fs);
        if (!target) continue;
        entries.push_back({source ? source : "", target, type ? type : ""});
    }
    mnt_free_iter(iterator);
    mnt_unref_table(table);
    return true;
}

std::vector<DriveRoot> ListDriveRoots(const std::vector<MountEntry>& entries,
                                      const RemovableDiskQuery& isRemovableDisk) {
    // The visible mount at each point is the last one mounted there.
    std::map<std::string, const MountEntry*> visible;  // ordered by mount point, byte by byte
    // A later entry for the same point replaces the earlier pointer. The pointers lead into
    // `entries`, which stays unchanged while the map is in use.
    for (const MountEntry& entry : entries) visible[entry.mountPoint] = &entry;
    std::vector<DriveRoot> roots;
    for (const auto& [point, entry] : visible) {
        UINT kind = ClassifyMount(*entry, isRemovableDisk);
        // The hidden mount is not tried instead: a disk at /mnt covered by a later proc mount
        // gives no root at all.
        if (kind == DRIVE_NO_ROOT_DIR || kind == DRIVE_UNKNOWN) continue;
        std::string root = point;
        // back() needs a non-empty string, which holds because ClassifyMount rejects an empty
        // mount point. "/" keeps its single slash.
        if (root.back() != '/') root += '/';
        roots.push_back({root, kind});
    }
    return roots;
}

UINT DriveTypeOf(const std::vector<DriveRoot>& roots, const std::string& rootPath) {
    for (const DriveRoot& root : roots)
        if (root.rootPath == rootPath) return root.kind;
    return DRIVE_NO_ROOT_DIR;
}

std::vector<DriveRoot> GetDriveRoots() { return ReadLiveRoots(); }

UINT GetDriveType(const char* rootPath) {
    if (!rootPath) return DRIVE_NO_ROOT_DIR;
    // A mount table that cannot be read gives an empty list, so the answer is then
    // DRIVE_NO_ROOT_DIR.
    return DriveTypeOf(ReadLiveRoots(), rootPath);
}

void SetVolumeSources(const std::string& mountTablePath, const std::string& sysRoot) {
    Sources().mountTable = mountTablePath.empty() ? "/proc/self/mountinfo" : mountTablePath;
    Sources().sysRoot = sysRoot.empty() ? "/sys" : sysRoot;
}
