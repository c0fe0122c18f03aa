/*
 * Maps errno values to positive DOS codes, which the callers negate; values not listed, such as
 * EACCES and EEXIST, become kAccessDenied.
 */
#include "platform/host_errors.h"

#include <cerrno>

#include "platform/dos_codes.h"

namespace bvx::platform {

using namespace dos_error;

int DosErrorFromErrno(int err) {
  switch (err) {
    // The host also reports a missing directory within a path this way, so that comes out as 2,
    // not 3.
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EBADF:
      return kInvalidHandle;
    case EINVAL:
      return kInvalidFunction;
    case EXDEV:
      return kNotSameDevice;
    case EIO:
    case ENOMEDIUM:
    case ENXIO:
    case EROFS:
    case ENODEV:
    case ESTALE:
    case ENOTCONN:
      return kNotReady;
    default:
      return kAccessDenied;
  }
}

}  // namespace bvx::platform
