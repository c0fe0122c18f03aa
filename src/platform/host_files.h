// The host file system seen through DOS eyes: drive letters mapped to host
// directories, DOS paths (code page 437, backslashes, 8.3 names in upper
// case) resolved case-insensitively to host paths (UTF-8), DOS handles, DOS
// error codes, packed file times, attributes and directory searches.
//
// Every operation that can fail returns a negative DOS error code (-2 file
// not found, -3 path not found, ...); a non-negative value is the result.
// PathTooLong() tells a refused over-long path apart from a missing one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos_codes.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"

namespace bvx::platform {

// The DOS error codes and attribute bits are in platform/dos_codes.h.

// The DOS code for a failed host call's errno. The only place errno becomes
// a DOS code: ENOENT 2, ENOTDIR/ENAMETOOLONG/ELOOP 3, EMFILE/ENFILE 4,
// EBADF 6, EXDEV 17, EIO/ENOMEDIUM/ENXIO/EROFS/ENODEV/ESTALE/ENOTCONN 83,
// anything else 5.
int DosErrorFromErrno(int err);

// Path lengths the program's buffers hold (characters, without terminator).
inline constexpr size_t kMaxDirectoryPath = 99;  // DatabaseDir, TextDir, database names
inline constexpr size_t kMaxWorkPath = 111;      // WorkDir and a work-file name
inline constexpr size_t kMaxDosPath = 255;       // any path, a selection-file record

// The DOS path of the shared lock directory; FromEnvironment mounts it on BVX_NET.
inline constexpr std::string_view kNetLockDirectory = "SYS:\\BV_NET";

struct Drive {
  char letter = 'C';    // 'A'..'Z'
  std::string hostDir;  // host directory standing for the drive's root
};

// "C=/;D=/mnt/usb" -> drives sorted by letter. Blanks around items are
// ignored, letters may be lower case, a later item for a letter replaces an
// earlier one. nullopt (and `error` set to a message for the console, UTF-8)
// on a malformed item.
std::optional<std::vector<Drive>> ParseDriveMap(std::string_view text, std::string* error = nullptr);

class HostFiles final : public FileSystem {
 public:
  // `drives` may be empty (every access fails). `hostCwd` decides the
  // current drive and directory: the drive whose directory is the longest
  // prefix of it; when none holds it, the first drive's root (Notice() then
  // says so).
  HostFiles(std::vector<Drive> drives, std::string hostCwd);
  ~HostFiles() override;
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // Drives from BVX_DRIVES (default "C=/"), the host's current directory,
  // and "SYS:\BV_NET" mounted on BVX_NET when that is set. A malformed
  // BVX_DRIVES falls back to "C=/" and Notice() says so.
  static std::unique_ptr<HostFiles> FromEnvironment();

  // A text for the console (UTF-8) when the set-up needed a fallback; "" otherwise.
  const std::string& Notice() const { return notice_; }

  // Maps a DOS path prefix ("SYS:\BV_NET") to a host directory: "SYS:\BV_NET\BV.3"
  // then names hostDir/BV.3. The prefix is matched case-insensitively.
  void Mount(std::string_view dosPrefix, std::string hostDir);

  const std::vector<Drive>& Drives() const { return drives_; }

  bool HasDrive(char letter) const override;
  int CurrentDrive() const override { return currentDrive_; }
  std::string CurrentDirectory() const override;
  // The current directory of a drive other than the start drive is its root.
  int SelectDrive(int drive) override;

  int Create(std::string_view dosPath) override;
  int Open(std::string_view dosPath, int mode) override;
  int Close(int handle) override;
  int32_t Read(int handle, void* buffer, uint32_t count) override;
  int32_t Write(int handle, const void* buffer, uint32_t count) override;
  int32_t Seek(int handle, int32_t offset, int origin) override;
  int Truncate(int handle) override;
  int Sync(int handle) override;
  int GetFileTime(int handle, DosDateTime& stamp) override;
  int SetFileTime(int handle, DosDateTime stamp) override;
  int Delete(std::string_view dosPath) override;
  int Rename(std::string_view from, std::string_view to) override;
  int Replace(std::string_view from, std::string_view to) override;

  int FindFirst(std::string_view pattern, uint8_t attributeMask, uint32_t& searchId, FindEntry& entry) override;
  int FindNext(uint32_t searchId, FindEntry& entry) override;

  int ResolvePath(std::string_view dosPath, bool mustExist, std::string& hostPath) override;
  // The DOS form of a host path given on the command line: "~/archiv/BRIEFE",
  // "./BRIEFE", "BRIEFE", "/home/anna/x". The last component may be
  // missing (a database base name): it is upper-cased. A text that already
  // is a DOS path (a drive letter and colon, or a backslash) is returned
  // unchanged. -3 when the path lies on no drive or its DOS form is longer
  // than kMaxDosPath.
  int CommandLinePathToDos(std::string_view path, std::string& dosPath);

  // True when the last failed call refused a path longer than kMaxDosPath.
  bool PathTooLong() const override { return pathTooLong_; }

 private:
  struct Listing;
  struct Location;
  struct OpenFile;
  struct Search;

  // The cached listing of a directory, scanned anew when the directory
  // changed or (unless acceptUntrusted) when the cache could have missed a
  // change. nullptr and `error` when it cannot be read.
  const Listing* List(const std::string& hostDir, int& error, bool acceptUntrusted);
  void Forget(const std::string& hostDir);
  int LookUp(const std::string& hostDir, std::string_view component, std::string& hostName);
  int Locate(std::string_view dosPath, Location& where);
  int FindRoot(std::string_view& rest, Location& where);
  int ResolveParent(std::string_view dosPath, Location& where, std::string& lastComponent);
  int HostToDos(const std::string& hostPath, std::string& dosPath);
  int Slot(int handle) const;
  int OpenHost(const std::string& hostPath, int flags, int mode);
  int Move(std::string_view from, std::string_view to, bool replace);

  std::vector<Drive> drives_;
  std::vector<std::string> driveCanonical_;  // realpath of each drive directory
  std::vector<std::pair<std::string, std::string>> mounts_;  // upper-case DOS prefix, host dir
  int currentDrive_ = 2;
  std::array<std::string, 26> driveDirs_;  // DOS current directory per drive
  std::string hostCwd_;
  std::string notice_;
  bool pathTooLong_ = false;

  std::unordered_map<std::string, std::unique_ptr<Listing>> listings_;
  std::vector<std::unique_ptr<OpenFile>> files_;
  std::vector<std::unique_ptr<Search>> searches_;
  uint32_t nextSearchId_ = 1;
};

}  // namespace bvx::platform
