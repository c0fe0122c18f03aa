// When what the host tells of a file or directory can stand for its
// contents: on a local file system every change passes through this
// host's kernel, which moves the change time, and a change time clearly
// older than a moment leaves no room for a later change sharing it
// (coarse clocks, whole-second times).
#pragma once

#include <sys/statfs.h>

#include <ctime>
#include <string>

namespace bvx::platform {

// Whether `time` lies more than two seconds before `moment`.
bool ClearlyOlder(timespec time, const timespec& moment);

// Whether the file system of that type reports every change of its files
// (ext2 to ext4, XFS, Btrfs, tmpfs, F2FS, overlay); a network file system
// changed by another host does not.
bool ReportsEveryChange(decltype(statfs::f_type) type);
// The same for the file system holding `hostPath`; false when it cannot
// be asked.
bool ReportsEveryChange(const std::string& hostPath);
// The same for the file system of the open descriptor `fd`.
bool ReportsEveryChangeOf(int fd);

}  // namespace bvx::platform
