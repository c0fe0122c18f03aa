/*
 * Translates between DOS paths and host paths. Going to the host, a path first loses its mounted
 * prefix or drive letter, is then reduced to a list of components, and these are looked up one
 * after another in the listing cache, starting from the root's host directory. Going back, the
 * drive with the longest matching canonical directory is chosen and the remaining components get
 * their DOS names. Resolved directories are remembered in a table whose keys contain drive and
 * mount indexes, so a change to the mounts has to empty it. Results are 0 or a negated DOS error
 * code.
 */
#include "platform/drive_map.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/dos_codes.h"
#include "platform/dos_names.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace bvx::platform {

using namespace dos_error;

namespace {

// Resolves links and dots with realpath, which allocates the result, so it is freed here. A path
// that does not exist gives "", which callers use as the test for existence.
std::string Canonical(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// True when `dir` is `path` or one of its ancestors (whole components).
bool IsPrefixDirectory(const std::string& dir, const std::string& path) {
  // "/" needs its own case: the test below expects a separator right after the prefix, and in
  // "/home" the byte after "/" is 'h'.
  if (dir == "/") return !path.empty() && path[0] == '/';
  // The byte after the prefix must end a component, so "/home/an" does not hold "/home/anna".
  return path.compare(0, dir.size(), dir) == 0 && (path.size() == dir.size() || path[dir.size()] == '/');
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Upper bound on the number of remembered directories.
constexpr size_t kMaxResolved = 64;

// The DOS name of a host entry that needs no listing: a host name that is
// an 8.3 name in upper case is always its own DOS name. "" otherwise.
std::string OwnShortName(std::string_view hostName) {
  bool exact = false;
  std::string upper = DosUpper(HostNameToCp437(hostName, exact));
  // The round trip must give back the very same bytes. "BRIEF.TXT" passes, while "Brief.txt"
  // becomes "BRIEF.TXT", differs from the host name and is left to the listing.
  return exact && IsValidShortName(upper) && Cp437NameToHost(upper) == hostName ? upper : std::string();
}

}  // namespace

std::optional<std::vector<Drive>> ParseDriveMap(std::string_view text, std::string* error) {
  std::vector<Drive> drives;
  auto fail = [error](std::string message) -> std::optional<std::vector<Drive>> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view item = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    // Empty items are skipped, so a trailing or doubled semicolon is no error.
    if (item.empty()) continue;
    char letter = item[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z' || item.size() < 3 || item[1] != '=' || item[2] != '/')
      return fail("BVX_DRIVES: '" + std::string(item) + "' hat nicht die Form BUCHSTABE=/Verzeichnis");
    // The item is at least "X=/", so dir starts with a slash; the loop keeps that one, and "C=/"
    // stays "/".
    std::string dir(item.substr(2));
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::erase_if(drives, [letter](const Drive& d) { return d.letter == letter; });
    drives.push_back({letter, dir});
  }
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  return drives;
}

// The order of steps matters: the drives are sorted before driveCanonical_ is filled, because both
// lists share one index, and HostToDos needs both lists complete.
DriveMap::DriveMap(std::vector<Drive> drives, std::string hostCwd, ListingCache& listings)
    : listings_(listings), drives_(std::move(drives)) {
  std::sort(drives_.begin(), drives_.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  for (const Drive& d : drives_) driveCanonical_.push_back(Canonical(d.hostDir));
  std::string cwd = Canonical(hostCwd);
  // A directory that realpath cannot resolve is kept as given, so the notice can still name it.
  hostCwd_ = cwd.empty() ? hostCwd : cwd;

  const int best = DriveHolding(hostCwd_);
  std::string dosCwd;
  if (best >= 0 && HostToDos(hostCwd_, dosCwd) == 0 && dosCwd.size() >= 3) {
    currentDrive_ = drives_[static_cast<size_t>(best)].letter - 'A';
    // Drops the leading "C:\", so "C:\BV\DATA" is stored as "BV\DATA" and the root as "".
    driveDirs_[static_cast<size_t>(currentDrive_)] = dosCwd.substr(3);
    return;
  }
  // Without drives the current drive is number 2, which is C, although HasDrive then denies it.
  currentDrive_ = drives_.empty() ? 2 : drives_[0].letter - 'A';
  notice_ = "BELVOX: Das aktuelle Verzeichnis " + hostCwd_ + " liegt auf keinem Laufwerk aus BVX_DRIVES; ";
  notice_ += drives_.empty() ? std::string("es ist kein Laufwerk eingerichtet.")
                             : std::string("es gilt ") + static_cast<char>('A' + currentDrive_) + ":\\.";
}

void DriveMap::Mount(std::string_view dosPrefix, std::string hostDir) {
  std::string prefix = DosUpper(dosPrefix);
  while (!prefix.empty() && IsSeparator(prefix.back())) prefix.pop_back();
  std::erase_if(mounts_, [&prefix](const auto& m) { return m.first == prefix; });
  mounts_.emplace_back(std::move(prefix), std::move(hostDir));
  // Erasing an older entry for the prefix shifts the indexes behind it, and the remembered keys
  // and locations hold such indexes.
  resolved_.clear();
}

bool DriveMap::HasDrive(char letter) const {
  letter = DosUpper(std::string(1, letter))[0];
  return std::any_of(drives_.begin(), drives_.end(), [letter](const Drive& d) { return d.letter == letter; });
}

// Returns 26 whether or not the drive was changed; a caller learns the outcome from CurrentDrive.
int DriveMap::SelectDrive(int drive) {
  if (drive >= 0 && drive < 26 && HasDrive(static_cast<char>('A' + drive))) currentDrive_ = drive;
  return 26;
}

// Expects a fresh Location, since a mount index already set would keep the drive from being looked
// up. Mounted prefixes are tried first, in the order of mounting, and the first match wins.
int DriveMap::FindRoot(std::string_view& rest, Location& where) const {
  // Upper-casing stops at 64 bytes, so a mounted prefix must not be longer than that to match.
  const std::string upper = DosUpper(rest.substr(0, std::min<size_t>(rest.size(), 64)));
  for (size_t i = 0; i < mounts_.size(); ++i) {
    const std::string& prefix = mounts_[i].first;
    // The prefix must end at a separator or at the end of the path: "SYS:\BV_NET" matches
    // "SYS:\BV_NET\A" but not "SYS:\BV_NET2".
    if (upper.compare(0, prefix.size(), prefix) == 0 &&
        (rest.size() == prefix.size() || IsSeparator(rest[prefix.size()]))) {
      where.mount = static_cast<int>(i);
      where.atRoot = false;
      where.hostDir = mounts_[i].second;
      rest.remove_prefix(prefix.size());
      break;
    }
  }
  char letter = static_cast<char>('A' + currentDrive_);
  if (where.mount < 0 && rest.size() >= 2 && rest[1] == ':') {
    letter = DosUpper(rest.substr(0, 1))[0];
    rest.remove_prefix(2);
  }
  if (where.mount < 0) {
    auto drive = std::find_if(drives_.begin(), drives_.end(), [letter](const Drive& d) { return d.letter == letter; });
    if (drive == drives_.end()) return -kPathNotFound;
    where.drive = static_cast<int>(drive - drives_.begin());
    where.hostDir = drive->hostDir;
  }
  return 0;
}

int DriveMap::CheckRoot(const Location& where) {
  struct stat st{};
  if (stat(where.hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(where.hostDir.c_str(), R_OK | X_OK) != 0)
    return -kNotReady;
  return 0;
}

// Works on the text first and touches the host only when the directory is not remembered. The last
// component is handed back unresolved, because it may be a pattern or a name still to be made.
int DriveMap::ResolveParent(std::string_view dosPath, Location& where, std::string& lastComponent,
                            bool trustRemembered) {
  pathTooLong_ = false;
  if (dosPath.size() > kMaxDosPath) {
    pathTooLong_ = true;
    return -kPathNotFound;
  }
  if (dosPath.empty()) return -kPathNotFound;
  std::string_view rest = dosPath;
  if (int r = FindRoot(rest, where); r < 0) return r;

  std::vector<std::string> parts;
  // A path without a leading separator starts in the current directory of its own drive: "D:X.TXT"
  // uses the directory kept for D even while C is current. Under a mounted prefix there is no
  // current directory.
  if (where.drive >= 0 && (rest.empty() || !IsSeparator(rest[0]))) {
    std::string_view cwd = driveDirs_[static_cast<size_t>(drives_[static_cast<size_t>(where.drive)].letter - 'A')];
    while (!cwd.empty()) {
      size_t end = cwd.find('\\');
      parts.emplace_back(cwd.substr(0, end));
      cwd = end == std::string_view::npos ? std::string_view() : cwd.substr(end + 1);
    }
  }
  size_t lastSeparator = rest.find_last_of("\\/");
  std::string_view last = lastSeparator == std::string_view::npos ? rest : rest.substr(lastSeparator + 1);
  std::string_view middle =
      lastSeparator == std::string_view::npos ? std::string_view() : rest.substr(0, lastSeparator);
  while (!middle.empty()) {
    size_t end = middle.find_first_of("\\/");
    std::string_view part = middle.substr(0, end);
    middle = end == std::string_view::npos ? std::string_view() : middle.substr(end + 1);
    // Leading and doubled separators produce empty parts.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." is settled in the text, before any lookup, and stops at the root: "\A\..\..\B\F.TXT"
      // leaves the single part B.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  lastComponent = std::string(last);

  // With drive index 0 and parts bv and Data the key is "0:-1\BV\DATA", so spellings that differ
  // in case share one entry.
  std::string key = std::to_string(where.drive) + ':' + std::to_string(where.mount);
  for (const std::string& part : parts) key += '\\' + DosUpper(part);
  if (const auto known = resolved_.find(key); known != resolved_.end()) {
    struct stat st{};
    if (trustRemembered || (stat(known->second.hostDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
      where = known->second;
      where.unchecked = trustRemembered;
      return 0;
    }
    // The directory has gone or is no longer one. The entry is dropped and the path is looked up
    // afresh.
    resolved_.erase(known);
  }
  if (int r = CheckRoot(where); r < 0) return r;
  for (const std::string& part : parts) {
    std::string hostName;
    int r = listings_.LookUp(where.hostDir, part, hostName);
    // A missing directory on the way is reported as path not found; file not found is left for the
    // last component.
    if (r < 0) return r == -kFileNotFound ? -kPathNotFound : r;
    where.hostDir = JoinHostPath(where.hostDir, hostName);
    where.atRoot = false;
  }
  // A full table is emptied as a whole; losing entries costs new lookups and nothing else.
  if (resolved_.size() >= kMaxResolved) resolved_.clear();
  resolved_.emplace(std::move(key), where);
  return 0;
}

int DriveMap::ResolvePath(std::string_view dosPath, bool mustExist, std::string& hostPath) {
  Location where;
  std::string last;
  if (int r = ResolveParent(dosPath, where, last); r < 0) return r;
  // A path ending in a separator or in "." names the directory itself.
  if (last.empty() || last == ".") {
    hostPath = where.hostDir;
    return 0;
  }
  std::string hostName;
  int r = listings_.LookUp(where.hostDir, last, hostName);
  // Just the missing name is forgiven, and it must be one a new file may get, so a pattern still
  // fails. Other errors pass through.
  if (r == -kFileNotFound && !mustExist && IsValidNewName(last)) {
    hostName = Cp437NameToHost(DosUpper(last));
    r = 0;
  }
  if (r < 0) return r;
  hostPath = JoinHostPath(where.hostDir, hostName);
  return 0;
}

// With C=/ and D=/mnt/usb, "/mnt/usb/x" belongs to D. If two letters share a directory, the lower
// letter wins, because a later one must be strictly longer. Drives whose directory did not resolve
// have an empty entry and are skipped.
int DriveMap::DriveHolding(const std::string& hostPath) const {
  int best = -1;
  for (size_t i = 0; i < drives_.size(); ++i) {
    const std::string& dir = driveCanonical_[i];
    if (!dir.empty() && IsPrefixDirectory(dir, hostPath) &&
        (best < 0 || dir.size() > driveCanonical_[static_cast<size_t>(best)].size()))
      best = static_cast<int>(i);
  }
  return best;
}

// Expects a canonical hostPath, as it is compared with canonical drive directories.
int DriveMap::HostToDos(const std::string& hostPath, std::string& dosPath) {
  const int best = DriveHolding(hostPath);
  if (best < 0) return -kPathNotFound;
  const std::string& root = driveCanonical_[static_cast<size_t>(best)];
  dosPath = std::string(1, drives_[static_cast<size_t>(best)].letter) + ":\\";
  std::string dir = root;
  std::string_view rest(hostPath);
  // Removes the root and its slash: 9 bytes for "/mnt/usb", leaving "A/B" of "/mnt/usb/A/B". The
  // minimum covers a path equal to the root, which has no slash to remove.
  rest.remove_prefix(root == "/" ? 1 : std::min(rest.size(), root.size() + 1));
  bool first = true;
  while (!rest.empty()) {
    size_t end = rest.find('/');
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (part.empty()) continue;
    std::string dosName = OwnShortName(part);
    if (dosName.empty()) dosName = listings_.DosNameOf(dir, std::string(part));
    if (dosName.empty()) {
      // A directory we may pass but not list: only an 8.3 name is certain.
      bool exact = false;
      std::string upper = DosUpper(HostNameToCp437(part, exact));
      if (!exact || !IsValidShortName(upper)) return -kPathNotFound;
      dosName = upper;
    }
    if (!first) dosPath += '\\';
    dosPath += dosName;
    first = false;
    dir = JoinHostPath(dir, part);
    // The overlong text stays in dosPath on purpose: CommandLinePathToDos reads its length to tell
    // this failure from a path on no drive.
    if (dosPath.size() > kMaxDosPath) return -kPathNotFound;
  }
  return 0;
}

int DriveMap::CommandLinePathToDos(std::string_view path, std::string& dosPath) {
  pathTooLong_ = false;
  auto tooLong = [this]() {
    pathTooLong_ = true;
    return -kPathNotFound;
  };
  if (path.empty()) return -kPathNotFound;
  const bool dosForm = (path.size() >= 2 && path[1] == ':' &&
                        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) ||
                       path.find('\\') != std::string_view::npos;
  // A DOS path is converted to code page 437 but not resolved or checked for existence.
  if (dosForm) {
    dosPath = Utf8ToCp437(path);
    return dosPath.size() > kMaxDosPath ? tooLong() : 0;
  }
  std::string host(path);
  // "~" is expanded alone or before a slash; "~anna" stays an ordinary name.
  if (host == "~" || host.rfind("~/", 0) == 0) host = HomeDirectory() + host.substr(1);
  if (host.empty() || host[0] != '/') host = JoinHostPath(hostCwd_, host);
  while (host.size() > 1 && host.back() == '/') host.pop_back();

  // An existing path is mapped whole (it may be a drive's directory itself);
  // otherwise its last component is a name still to be made, such as a
  // database's base name.
  std::string dir = Canonical(host);
  std::string last;
  if (dir.empty()) {
    size_t slash = host.rfind('/');
    last = host.substr(slash + 1);
    // A slash at position 0 means the parent is "/", which the substring would give as "".
    dir = Canonical(slash == 0 ? "/" : host.substr(0, slash));
    if (dir.empty() || last == "." || last == "..") return -kPathNotFound;
  }
  std::string dosDir;
  if (int r = HostToDos(dir, dosDir); r < 0) return dosDir.size() > kMaxDosPath ? tooLong() : r;
  std::string dosName;
  if (!last.empty()) {
    dosName = OwnShortName(last);
    if (dosName.empty()) dosName = listings_.DosNameOf(dir, last);
    if (dosName.empty()) {
      bool exact = false;
      // A name that still has no DOS form is taken as new and upper-cased, with '_' for what the
      // code page lacks.
      dosName = DosUpper(HostNameToCp437(last, exact));
    }
  }
  dosPath = dosDir;
  if (!dosName.empty()) {
    // A drive's root already ends in a backslash, "C:\", while "C:\BV" needs one added.
    if (dosPath.back() != '\\') dosPath += '\\';
    dosPath += dosName;
  }
  return dosPath.size() > kMaxDosPath ? tooLong() : 0;
}

}  // namespace bvx::platform
