// The one place where a failed host call's errno becomes a DOS error code.
#pragma once

namespace bvx::platform {

// ENOENT 2, ENOTDIR/ENAMETOOLONG/ELOOP 3, EMFILE/ENFILE 4, EBADF 6, EINVAL 1,
// EXDEV 17, EIO/ENOMEDIUM/ENXIO/EROFS/ENODEV/ESTALE/ENOTCONN 83, anything
// else 5.
int DosErrorFromErrno(int err);

}  // namespace bvx::platform
