/*
 * Judges by file system type and by age whether a change time can vouch for contents; a failed
 * query of the host counts as no.
 */
#include "platform/host_changes.h"

#include <linux/magic.h>

namespace bvx::platform {

bool ClearlyOlder(timespec time, const timespec& moment) {
  // `time` is a copy. Against a moment of 12.0 s, 9.9 s passes and 10.0 s does not.
  time.tv_sec += 2;
  return time.tv_sec < moment.tv_sec || (time.tv_sec == moment.tv_sec && time.tv_nsec < moment.tv_nsec);
}

bool ReportsEveryChange(decltype(statfs::f_type) type) {
  switch (type) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

bool ReportsEveryChange(const std::string& hostPath) {
  struct statfs fs{};
  return statfs(hostPath.c_str(), &fs) == 0 && ReportsEveryChange(fs.f_type);
}

bool ReportsEveryChangeOf(int fd) {
  struct statfs fs{};
  return fstatfs(fd, &fs) == 0 && ReportsEveryChange(fs.f_type);
}

}  // namespace bvx::platform
