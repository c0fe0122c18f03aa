// The DOS file, directory and drive services as the rest of the program sees
// them. Paths are DOS paths in code page 437 ("C:\ARCHIV\BRIEFE.$TX", or
// relative to the current directory); the host layer maps them to Linux.
// Every operation that can fail returns -1 and leaves the DOS error code in
// LastError(); a successful one sets LastError() to 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_codes.h"

namespace bvx::platform {
class FileSystem;
}

namespace bvx {

// DOS error codes the program distinguishes (the codes the host layer produces).
inline constexpr uint16_t kDosInvalidFunction = platform::dos_error::kInvalidFunction;
inline constexpr uint16_t kDosFileNotFound = platform::dos_error::kFileNotFound;
inline constexpr uint16_t kDosPathNotFound = platform::dos_error::kPathNotFound;
inline constexpr uint16_t kDosTooManyOpenFiles = platform::dos_error::kTooManyOpenFiles;
inline constexpr uint16_t kDosAccessDenied = platform::dos_error::kAccessDenied;
inline constexpr uint16_t kDosInvalidHandle = platform::dos_error::kInvalidHandle;
inline constexpr uint16_t kDosNotSameDevice = platform::dos_error::kNotSameDevice;
inline constexpr uint16_t kDosNoMoreFiles = platform::dos_error::kNoMoreFiles;
inline constexpr uint16_t kDosNotReady = platform::dos_error::kNotReady;

// File attribute bits of a directory entry.
inline constexpr uint8_t kAttrReadOnly = platform::kAttributeReadOnly;
inline constexpr uint8_t kAttrHidden = platform::kAttributeHidden;
inline constexpr uint8_t kAttrSystem = platform::kAttributeSystem;
inline constexpr uint8_t kAttrVolume = platform::kAttributeVolume;
inline constexpr uint8_t kAttrDirectory = platform::kAttributeDirectory;
inline constexpr uint8_t kAttrArchive = platform::kAttributeArchive;

inline constexpr int kOpenRead = 0;
inline constexpr int kOpenWrite = 1;
inline constexpr int kOpenReadWrite = 2;

inline constexpr int kSeekStart = 0;
inline constexpr int kSeekCurrent = 1;
inline constexpr int kSeekEnd = 2;

// The 43-byte entry block of a directory search, byte for byte as DOS fills
// it: search state (0..20), attribute (21), packed time (22), packed date
// (24), size (26), NUL-terminated upper-case 8.3 name (30..42).
struct FindBlock {
  std::array<uint8_t, 43> bytes{};

  uint8_t Attribute() const { return bytes[21]; }
  uint16_t Time() const { return static_cast<uint16_t>(bytes[22] | bytes[23] << 8); }
  uint16_t Date() const { return static_cast<uint16_t>(bytes[24] | bytes[25] << 8); }
  uint32_t Size() const {
    return static_cast<uint32_t>(bytes[26] | bytes[27] << 8 | bytes[28] << 16) |
           static_cast<uint32_t>(bytes[29]) << 24;
  }
  std::string Name() const;  // the name field up to its NUL
};

class Dos {
 public:
  explicit Dos(platform::FileSystem& files);
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Handle, or -1. Create truncates an existing file (the attribute is always normal).
  int Create(std::string_view path);
  int Open(std::string_view path, int mode);
  // 0 when Create of `path` would succeed, else -1 (found out without a
  // name appearing in the directory where the host allows).
  int ProbeCreate(std::string_view path);
  int Close(int handle);  // 0 or -1
  // The same for a name this program alone makes (a journal, a staged,
  // work or lock file, a leftover of an earlier run): always upper case on
  // the host, so it is looked for under that name only and a miss costs no
  // read of the directory (platform/file_system.h).
  int CreateExact(std::string_view path);
  int OpenExact(std::string_view path, int mode);
  int DeleteExact(std::string_view path);  // 0 or -1
  // True when the file is there; false when not or it cannot be told.
  bool ExistsExact(std::string_view path);

  // Bytes transferred; Read gives 0 at the end of the file. A short Write
  // means the disk is full (not -1). -1 on error. Writing 0 bytes sets the
  // file's length to the current position (how DOS cuts a file back).
  int32_t Read(int handle, void* buffer, uint32_t count);
  int32_t Write(int handle, const void* buffer, uint32_t count);

  // The new position, or -1. Seek(h, 0, kSeekEnd) gives the file size.
  int32_t Seek(int handle, int32_t offset, int origin);
  // Bytes read from `position` (as Seek then Read, in one call), or -1;
  // the handle's position afterwards is unspecified.
  int32_t ReadAt(int handle, int32_t position, void* buffer, uint32_t count);

  // 0 or -1: Sync when what was written to the handle is on the medium.
  int Sync(int handle);
  // 0 or -1: when the names in the directory holding `path` (files
  // created, renamed, replaced or deleted there) are on the medium.
  int SyncDirectory(std::string_view path);

  int Delete(std::string_view path);                       // 0 or -1
  // 0 or -1; an existing target is refused (kDosAccessDenied).
  int Rename(std::string_view from, std::string_view to);
  // 0 or -1; an existing target is replaced in one step, so that the name
  // always names either the old file or the new one.
  int Replace(std::string_view from, std::string_view to);

  // Packed date << 16 | packed time of the open file, or -1. Compare with
  // -1 itself: from 2044 on the date's top bit makes the value negative.
  int32_t GetFileTime(int handle);
  // The file time as GetFileTime gives it and the file's size, in one
  // question to the host (the file position stays): 0, or -1.
  int GetFileInfo(int handle, int32_t& stamp, uint32_t& size);
  int SetFileTime(int handle, uint16_t time, uint16_t date);  // 0 or -1
  // A stamp of the open file that any later change of it makes different,
  // or "" when the host cannot vouch for one (see FileSystem).
  std::string SettledStamp(int handle);
  // Whether a check recorded `key` (made of such stamps) as passed, in
  // this run or an earlier one; RecordPassed records it.
  bool PassedBefore(std::string_view key);
  void RecordPassed(std::string_view key);

  // 0 and the entry in `block`, or -1 (no entry: kDosNoMoreFiles or
  // kDosFileNotFound; a drive that is not there: kDosNotReady).
  int FindFirst(std::string_view pattern, uint8_t attributeMask, FindBlock& block);
  int FindNext(FindBlock& block);

  int CurrentDrive();              // 0 for A
  int SelectDrive(int drive);      // number of logical drives; the current drive stays
  int DriveTest(int drive);        // drive 1 = A; 0 when the drive exists, 1 when not
  std::string CurrentDirectory();  // without drive and leading backslash, "" at the root

  // 2 * count bytes of little-endian words, in pieces of at most 32000
  // bytes. ReadWords returns the words read (fewer at the end) or -1;
  // WriteWords returns count, or 0 as soon as one piece is written short.
  int32_t ReadWords(int handle, uint16_t* words, uint32_t count);
  uint32_t WriteWords(int handle, const uint16_t* words, uint32_t count);

  // Bytes free for new files in the directory holding `path` (the file
  // itself need not exist), or -1.
  int64_t FreeSpace(std::string_view path);

  uint16_t LastError() const { return lastError_; }
  // True when the last call failed because its path was longer than a DOS
  // path may be here (255 characters); LastError() is then kDosPathNotFound.
  bool PathTooLong() const;

  // The work-file directory: empty or ending in a backslash.
  void SetWorkDir(std::string workDir) { workDir_ = std::move(workDir); }
  const std::string& WorkDir() const { return workDir_; }
  // WorkDir followed by `name`; "" (which every call refuses with
  // kDosPathNotFound) when that exceeds the 111 characters of the work-file
  // path buffer.
  std::string WorkPath(std::string_view name) const;

  platform::FileSystem& Host() { return files_; }

 private:
  // The result check of every call: a negative host result becomes -1 and
  // the last error code, anything else clears it.
  int32_t Check(int32_t result);

  platform::FileSystem& files_;
  uint16_t lastError_ = 0;
  std::string workDir_;
};

}  // namespace bvx
