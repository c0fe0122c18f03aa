// The host file operations the DOS services stand on, as one interface: the
// real host (HostFiles) implements it, and tests put a fault-injecting one
// in front of it. Paths are DOS paths in code page 437; handles are small
// integers from kFirstHandle on.
//
// Every operation that can fail returns a negative DOS error code (-2 file
// not found, -3 path not found, ...; see platform/dos_codes.h); a
// non-negative value is the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_time.h"

namespace bvx::platform {

// Path lengths the program's buffers hold (characters, without terminator).
inline constexpr size_t kMaxDirectoryPath = 99;  // DatabaseDir, TextDir, database names
inline constexpr size_t kMaxWorkPath = 111;      // WorkDir and a work-file name
inline constexpr size_t kMaxDosPath = 255;       // any path, a selection-file record

inline constexpr int kMaxOpenFiles = 20;
inline constexpr int kFirstHandle = 5;  // 0-4 are the standard devices under DOS

// One entry of a directory search.
struct FindEntry {
  std::string name;  // 8.3 form, upper case, code page 437
  uint8_t attribute = 0;
  DosDateTime stamp;
  uint32_t size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // --- files ---
  // Creates or truncates (the handle reads and writes). A name matching an
  // existing file case-insensitively is that file; a new one is created in
  // upper case.
  virtual int Create(std::string_view dosPath) = 0;
  virtual int Open(std::string_view dosPath, int mode) = 0;  // 0 read, 1 write, 2 both
  // Whether Create of `dosPath` would succeed, found out without leaving
  // a trace in the directory where the host allows (no name made, the
  // directory's time unchanged): 0, or the negative DOS code. By default a
  // create, close and delete.
  virtual int ProbeCreate(std::string_view dosPath) {
    const int handle = Create(dosPath);
    if (handle < 0) return handle;
    Close(handle);
    Delete(dosPath);
    return 0;
  }
  virtual int Close(int handle) = 0;
  // Bytes read, 0 at the end.
  virtual int32_t Read(int handle, void* buffer, uint32_t count) = 0;
  // Bytes written; fewer than asked when the disk is full.
  virtual int32_t Write(int handle, const void* buffer, uint32_t count) = 0;
  virtual int32_t Seek(int handle, int32_t offset, int origin) = 0;  // 0 start, 1 current, 2 end
  // Read from `position` in one step, as Seek then Read; the handle's
  // position afterwards is unspecified. Bytes read, 0 at the end.
  virtual int32_t ReadAt(int handle, int32_t position, void* buffer, uint32_t count) {
    const int32_t at = Seek(handle, position, 0);
    return at < 0 ? at : Read(handle, buffer, count);
  }
  // Sets the file's length to the current position.
  virtual int Truncate(int handle) = 0;
  // Returns when what was written to the handle is on the medium.
  virtual int Sync(int handle) = 0;
  // Returns when the names in the directory that holds `dosPath` (files
  // created, renamed, replaced or deleted there) are on the medium; the
  // file itself need not exist.
  virtual int SyncDirectory(std::string_view dosPath) = 0;
  // The file's time and its size (a size beyond 32 bits is given as the
  // largest 32-bit value).
  virtual int GetFileInfo(int handle, DosDateTime& stamp, uint32_t& size) = 0;
  // Also applied again at Close, so writes after it do not change the time.
  virtual int SetFileTime(int handle, DosDateTime stamp) = 0;
  virtual int Delete(std::string_view dosPath) = 0;
  // The new name may lie in another directory of the same drive; an
  // existing target is refused with 5.
  virtual int Rename(std::string_view from, std::string_view to) = 0;
  // As Rename, but an existing target is replaced in one step: at every
  // moment the target names either the old file or the new one.
  virtual int Replace(std::string_view from, std::string_view to) = 0;

  // --- names this program alone makes ---
  // Journals, staged and work files, lock files and the leftovers of an
  // earlier run are made in upper case on every station, so they are
  // looked for under that host name only: a name missing there is missing,
  // found out without reading the directory (which may hold thousands of
  // texts). The directory part is resolved as usual. Results and errors as
  // for the calls without "Exact".
  virtual int CreateExact(std::string_view dosPath) = 0;
  virtual int OpenExact(std::string_view dosPath, int mode) = 0;
  virtual int DeleteExact(std::string_view dosPath) = 0;
  // 0 when the file is there; -2 when not.
  virtual int ExistsExact(std::string_view dosPath) = 0;
  // The host path of the name (which need not exist).
  virtual int ResolveExact(std::string_view dosPath, std::string& hostPath) = 0;

  // --- directory searches ---
  // One snapshot of the matching entries (sorted by name, "." and ".."
  // first in a subdirectory) taken here and handed out by FindNext.
  // `searchId` identifies it. No entry: -18; missing directory: -3.
  virtual int FindFirst(std::string_view pattern, uint8_t attributeMask, uint32_t& searchId,
                        FindEntry& entry) = 0;
  virtual int FindNext(uint32_t searchId, FindEntry& entry) = 0;

  // --- drives, directories and paths ---
  virtual bool HasDrive(char letter) const = 0;
  virtual int CurrentDrive() const = 0;  // 0 for A
  // Without drive and leading backslash, "" at the root.
  virtual std::string CurrentDirectory() const = 0;
  // Selects a configured drive (0 for A); others are ignored. Returns the
  // number of drive letters, 26.
  virtual int SelectDrive(int drive) = 0;
  // The host path a DOS path names, for the few host facilities that need
  // one (file locks). With mustExist false the last component may be
  // missing (its upper-case name is used).
  virtual int ResolvePath(std::string_view dosPath, bool mustExist, std::string& hostPath) = 0;
  // Bytes a new file may still take in the directory that holds `dosPath`
  // (the file itself need not exist), or a negative DOS error code.
  virtual int64_t FreeSpace(std::string_view dosPath) = 0;
  // True when the last failed call refused a path longer than a DOS path may be.
  virtual bool PathTooLong() const = 0;

  // --- what the host remembers across runs ---
  // A stamp of the open file that any later change of it, by any program,
  // makes different; "" when the host cannot vouch for one (a file system
  // that does not report every change, a change in the last two seconds).
  // None by default.
  virtual std::string SettledStamp(int handle) {
    (void)handle;
    return {};
  }
  // Whether RecordPassed recorded `key` (made of such stamps), in this run
  // or an earlier one. Nothing is kept by default.
  virtual bool PassedBefore(std::string_view key) {
    (void)key;
    return false;
  }
  virtual void RecordPassed(std::string_view key) { (void)key; }
};

}  // namespace bvx::platform
