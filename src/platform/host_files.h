// The host file system seen through DOS eyes, the real FileSystem: drive
// letters mapped to host directories and DOS paths resolved to host paths
// (DriveMap, with the cached listings of ListingCache), DOS handles
// (HandleTable), directory searches (DirectorySearches), DOS error codes,
// packed file times and attributes.
//
// Every operation that can fail returns a negative DOS error code (-2 file
// not found, -3 path not found, ...); a non-negative value is the result.
// PathTooLong() tells a refused over-long path apart from a missing one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/check_record.h"
#include "platform/directory_listing.h"
#include "platform/directory_search.h"
#include "platform/dos_codes.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/handle_table.h"
#include "platform/host_errors.h"

namespace bvx::platform {

// The DOS path of the shared lock directory; FromEnvironment mounts it on BVX_NET.
inline constexpr std::string_view kNetLockDirectory = "SYS:\\BV_NET";

class HostFiles final : public FileSystem {
 public:
  // `drives` may be empty (every access fails). `hostCwd` decides the
  // current drive and directory (see DriveMap). Look-up misses in large
  // directories and the file sets that passed a check are kept in the host
  // directory `cacheDirectory` for later processes (see MissRecord and
  // CheckRecord); "" keeps none.
  HostFiles(std::vector<Drive> drives, std::string hostCwd, std::string cacheDirectory = "");
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // Drives from BVX_DRIVES (default "C=/"), the host's current directory,
  // "SYS:\BV_NET" mounted on BVX_NET when that is set, and the cache
  // where BVX_CACHE says (see CacheDirectoryFrom). A malformed BVX_DRIVES
  // falls back to "C=/" and Notice() says so.
  static std::unique_ptr<HostFiles> FromEnvironment();

  // A text for the console (UTF-8) when the set-up needed a fallback; "" otherwise.
  const std::string& Notice() const { return notice_; }

  // Maps a DOS path prefix ("SYS:\BV_NET") to a host directory: "SYS:\BV_NET\BV.3"
  // then names hostDir/BV.3. The prefix is matched case-insensitively.
  void Mount(std::string_view dosPrefix, std::string hostDir) { drives_.Mount(dosPrefix, std::move(hostDir)); }


  bool HasDrive(char letter) const override { return drives_.HasDrive(letter); }
  int CurrentDrive() const override { return drives_.CurrentDrive(); }
  std::string CurrentDirectory() const override { return drives_.CurrentDirectory(); }
  // The current directory of a drive other than the start drive is its root.
  int SelectDrive(int drive) override { return drives_.SelectDrive(drive); }

  int Create(std::string_view dosPath) override;
  int Open(std::string_view dosPath, int mode) override;
  int ProbeCreate(std::string_view dosPath) override;
  int Close(int handle) override;
  int32_t Read(int handle, void* buffer, uint32_t count) override;
  int32_t Write(int handle, const void* buffer, uint32_t count) override;
  int32_t Seek(int handle, int32_t offset, int origin) override;
  int32_t ReadAt(int handle, int32_t position, void* buffer, uint32_t count) override;
  int Truncate(int handle) override;
  int Sync(int handle) override;
  int SyncDirectory(std::string_view dosPath) override;
  int GetFileInfo(int handle, DosDateTime& stamp, uint32_t& size) override;
  std::string SettledStamp(int handle) override { return handles_.SettledStamp(handle); }
  bool PassedBefore(std::string_view key) override { return checks_.Knows(key); }
  void RecordPassed(std::string_view key) override { checks_.Add(key); }
  int SetFileTime(int handle, DosDateTime stamp) override;
  int Delete(std::string_view dosPath) override;
  int Rename(std::string_view from, std::string_view to) override;
  int Replace(std::string_view from, std::string_view to) override;

  int CreateExact(std::string_view dosPath) override;
  int OpenExact(std::string_view dosPath, int mode) override;
  int DeleteExact(std::string_view dosPath) override;
  int ExistsExact(std::string_view dosPath) override;
  int ResolveExact(std::string_view dosPath, std::string& hostPath) override;

  int FindFirst(std::string_view pattern, uint8_t attributeMask, uint32_t& searchId, FindEntry& entry) override;
  int FindNext(uint32_t searchId, FindEntry& entry) override;

  int ResolvePath(std::string_view dosPath, bool mustExist, std::string& hostPath) override;
  int64_t FreeSpace(std::string_view dosPath) override;
  // The DOS form of a host path given on the command line: "~/archiv/BRIEFE",
  // "./BRIEFE", "BRIEFE", "/home/anna/x". The last component may be
  // missing (a database base name): it is upper-cased. A text that already
  // is a DOS path (a drive letter and colon, or a backslash) is returned
  // unchanged. -3 when the path lies on no drive or its DOS form is longer
  // than kMaxDosPath.
  int CommandLinePathToDos(std::string_view path, std::string& dosPath) {
    return drives_.CommandLinePathToDos(path, dosPath);
  }

  // True when the last failed call refused a path longer than kMaxDosPath.
  bool PathTooLong() const override { return drives_.PathTooLong(); }

 private:
  int Move(std::string_view from, std::string_view to, bool replace);
  // Resolves the directory of `dosPath` and names its last component in
  // upper case: 0, or a negative DOS code (also for a name no file may
  // have). `checked` asks for a remembered directory to be checked.
  int ExactName(std::string_view dosPath, bool checked, Location& where, std::string& hostPath);
  // Runs `step` on the exact host path; once more with the directory
  // checked when a remembered one is gone.
  template <typename Step>
  int WithExactName(std::string_view dosPath, const Step& step);
  // The host's rename, refusing an existing target unless `replace`.
  static int MoveHost(const std::string& sourcePath, const std::string& targetPath, bool replace);
  // Deletes the host file (a directory refused) and notes the change of its directory.
  int DeleteHost(const std::string& hostDir, const std::string& hostPath);

  ListingCache listings_;
  DriveMap drives_;
  HandleTable handles_;
  DirectorySearches searches_;
  CheckRecord checks_;
  std::string notice_;
};

}  // namespace bvx::platform
