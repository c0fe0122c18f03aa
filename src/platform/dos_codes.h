// The DOS error codes and directory-entry attribute bits, in one place for
// the host layer that produces them and the file services that hand them on.
#pragma once

#include <cstdint>

namespace bvx::platform {

namespace dos_error {
inline constexpr int kInvalidFunction = 1;  // bad mode or origin, seek before the start
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotSameDevice = 17;  // rename across drives
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kNotReady = 83;  // critical error: drive missing, I/O error, read-only medium
}  // namespace dos_error

// Attribute bits of a directory entry.
inline constexpr uint8_t kAttributeReadOnly = 0x01;
inline constexpr uint8_t kAttributeHidden = 0x02;  // host names starting with '.'
inline constexpr uint8_t kAttributeSystem = 0x04;  // neither file nor directory (device, FIFO, socket)
inline constexpr uint8_t kAttributeVolume = 0x08;
inline constexpr uint8_t kAttributeDirectory = 0x10;
inline constexpr uint8_t kAttributeArchive = 0x20;

}  // namespace bvx::platform
