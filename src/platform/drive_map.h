// Drive letters and mounted prefixes mapped to host directories, the
// current drive and directory, and the resolution of DOS paths (code page
// 437, backslashes, names in any case) to host paths (UTF-8) and of host
// paths back to DOS paths, one component at a time through a ListingCache.
//
// Functions that can fail return a negative DOS error code; 0 otherwise.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/directory_listing.h"

namespace bvx::platform {

struct Drive {
  char letter = 'C';    // 'A'..'Z'
  std::string hostDir;  // host directory standing for the drive's root
};

// "C=/;D=/mnt/usb" -> drives sorted by letter. Blanks around items are
// ignored, letters may be lower case, a later item for a letter replaces an
// earlier one. nullopt (and `error` set to a message for the console, UTF-8)
// on a malformed item.
std::optional<std::vector<Drive>> ParseDriveMap(std::string_view text, std::string* error = nullptr);

// Where the directory part of a DOS path leads.
struct Location {
  int drive = -1;  // index in the drive list, or -1 under a mounted prefix
  int mount = -1;  // index of the mounted prefix, or -1 on a drive
  bool atRoot = true;
  std::string hostDir;
  bool unchecked = false;  // remembered from before and not checked to be there still
};

class DriveMap {
 public:
  // `drives` may be empty (every access fails). `hostCwd` decides the
  // current drive and directory: the drive whose directory is the longest
  // prefix of it; when none holds it, the first drive's root (Notice() then
  // says so).
  DriveMap(std::vector<Drive> drives, std::string hostCwd, ListingCache& listings);

  // A text for the console (UTF-8) when the current directory lies on no
  // drive; "" otherwise.
  const std::string& Notice() const { return notice_; }

  // Maps a DOS path prefix ("SYS:\BV_NET") to a host directory, matched
  // case-insensitively.
  void Mount(std::string_view dosPrefix, std::string hostDir);

  bool HasDrive(char letter) const;
  int CurrentDrive() const { return currentDrive_; }  // 0 for A
  // Without drive and leading backslash, "" at the root.
  std::string CurrentDirectory() const { return driveDirs_[static_cast<size_t>(currentDrive_)]; }
  // Selects a configured drive (0 for A); others are ignored. Returns 26.
  int SelectDrive(int drive);

  // The host directory of the path's directory part and its last component
  // (which may be empty or a pattern). A drive whose directory cannot be
  // read: -83. A directory once resolved is remembered and only checked to
  // be there still (one stat instead of one per component and two for the
  // drive); with `trustRemembered` not even that, for a caller that tries
  // again with a check when the host then finds nothing there.
  int ResolveParent(std::string_view dosPath, Location& where, std::string& lastComponent,
                    bool trustRemembered = false);
  // Forgets the remembered directories (a directory may have been renamed).
  void ForgetResolutions() { resolved_.clear(); }
  // The host path a DOS path names. With mustExist false the last component
  // may be missing (its upper-case name is used).
  int ResolvePath(std::string_view dosPath, bool mustExist, std::string& hostPath);
  // The DOS form of a host path given on the command line ("~/archiv/BRIEFE",
  // "./BRIEFE", "/home/anna/x"); the last component may be missing and is
  // then upper-cased. A text that already is a DOS path (a drive letter and
  // colon, or a backslash) is returned unchanged. -3 when the path lies on
  // no drive or its DOS form is longer than kMaxDosPath.
  int CommandLinePathToDos(std::string_view path, std::string& dosPath);

  // True when the last failed resolution refused a path longer than kMaxDosPath.
  bool PathTooLong() const { return pathTooLong_; }

 private:
  // The drive or mounted prefix a path starts with (taken off `rest`);
  // -3 for a drive letter that is not configured.
  int FindRoot(std::string_view& rest, Location& where) const;
  // -83 when the root's host directory is missing or cannot be read.
  static int CheckRoot(const Location& where);
  int HostToDos(const std::string& hostPath, std::string& dosPath);
  int DriveHolding(const std::string& hostPath) const;  // index of the innermost drive, or -1

  ListingCache& listings_;
  std::vector<Drive> drives_;
  std::vector<std::string> driveCanonical_;  // realpath of each drive directory
  std::vector<std::pair<std::string, std::string>> mounts_;  // upper-case DOS prefix, host dir
  int currentDrive_ = 2;
  std::array<std::string, 26> driveDirs_;  // DOS current directory per drive
  std::string hostCwd_;
  std::string notice_;
  bool pathTooLong_ = false;
  // Resolved directories by drive or prefix and upper-case components.
  std::unordered_map<std::string, Location> resolved_;
};

}  // namespace bvx::platform
