#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/environment.h"

namespace bvx::platform {

using namespace dos_error;

// The names of one host directory as DOS shows them, kept until the
// directory's modification time changes.
struct HostFiles::Listing {
  struct Name {
    std::string host;  // UTF-8, as stored on the host
    std::string dos;   // the 8.3 name or alias, code page 437
    bool hidden = false;
  };
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  bool trusted = false;  // false when a change could share the cached mtime
  std::vector<Name> names;  // sorted by DOS name
  std::unordered_map<std::string, size_t> byDos;   // 8.3 name or alias
  std::unordered_map<std::string, size_t> byFold;  // full host name in DOS upper case
  std::unordered_map<std::string, size_t> byHost;
};

// Where a DOS path leads: a drive or a mounted prefix, and the host directory.
struct HostFiles::Location {
  int drive = -1;  // index in drives_
  int mount = -1;  // index in mounts_
  bool atRoot = true;
  std::string hostDir;
};

struct HostFiles::OpenFile {
  int fd = -1;
  int mode = 0;
  bool timeSet = false;
  timespec time{};
};

struct HostFiles::Search {
  uint32_t id = 0;
  size_t next = 0;
  std::vector<FindEntry> entries;
};

namespace {

constexpr size_t kMaxListings = 64;
constexpr size_t kMaxSearches = 16;
constexpr int kMaxAliasProbes = 1024;

std::string Join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string Canonical(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// True when `dir` is `path` or one of its ancestors (whole components).
bool IsPrefixDirectory(const std::string& dir, const std::string& path) {
  if (dir == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, dir.size(), dir) == 0 && (path.size() == dir.size() || path[dir.size()] == '/');
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

bool ValidNewName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u != '.' && !IsDosNameCharacter(u)) return false;
  }
  return true;
}

bool Older(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

int DosErrorFromErrno(int err) {
  switch (err) {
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
    if (item.empty()) continue;
    char letter = item[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z' || item.size() < 3 || item[1] != '=' || item[2] != '/')
      return fail("BVX_DRIVES: '" + std::string(item) + "' hat nicht die Form BUCHSTABE=/Verzeichnis");
    std::string dir(item.substr(2));
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::erase_if(drives, [letter](const Drive& d) { return d.letter == letter; });
    drives.push_back({letter, dir});
  }
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  return drives;
}

// ---------------------------------------------------------------- set-up

HostFiles::HostFiles(std::vector<Drive> drives, std::string hostCwd) : drives_(std::move(drives)) {
  std::sort(drives_.begin(), drives_.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  for (const Drive& d : drives_) driveCanonical_.push_back(Canonical(d.hostDir));
  std::string cwd = Canonical(hostCwd);
  hostCwd_ = cwd.empty() ? hostCwd : cwd;

  int best = -1;
  for (size_t i = 0; i < drives_.size(); ++i) {
    const std::string& dir = driveCanonical_[i];
    if (!dir.empty() && IsPrefixDirectory(dir, hostCwd_) &&
        (best < 0 || dir.size() > driveCanonical_[static_cast<size_t>(best)].size()))
      best = static_cast<int>(i);
  }
  std::string dosCwd;
  if (best >= 0 && HostToDos(hostCwd_, dosCwd) == 0 && dosCwd.size() >= 3) {
    currentDrive_ = drives_[static_cast<size_t>(best)].letter - 'A';
    driveDirs_[static_cast<size_t>(currentDrive_)] = dosCwd.substr(3);
    return;
  }
  currentDrive_ = drives_.empty() ? 2 : drives_[0].letter - 'A';
  notice_ = "BELVOX: Das aktuelle Verzeichnis " + hostCwd_ + " liegt auf keinem Laufwerk aus BVX_DRIVES; ";
  notice_ += drives_.empty() ? std::string("es ist kein Laufwerk eingerichtet.")
                             : std::string("es gilt ") + static_cast<char>('A' + currentDrive_) + ":\\.";
}

HostFiles::~HostFiles() {
  for (auto& file : files_)
    if (file) close(file->fd);
}

std::unique_ptr<HostFiles> HostFiles::FromEnvironment() {
  std::string notice;
  std::vector<Drive> drives{{'C', "/"}};
  if (auto text = GetEnv("BVX_DRIVES"); text && !text->empty()) {
    std::string error;
    if (auto parsed = ParseDriveMap(*text, &error); parsed && !parsed->empty())
      drives = std::move(*parsed);
    else
      notice = "BELVOX: " + (error.empty() ? std::string("BVX_DRIVES nennt kein Laufwerk") : error) +
               "; es gilt C=/.";
  }
  auto host = std::make_unique<HostFiles>(std::move(drives), HostCurrentDirectory());
  if (auto net = GetEnv("BVX_NET"); net && !net->empty()) host->Mount(kNetLockDirectory, *net);
  if (!notice.empty()) host->notice_ = host->notice_.empty() ? notice : notice + "\n" + host->notice_;
  return host;
}

void HostFiles::Mount(std::string_view dosPrefix, std::string hostDir) {
  std::string prefix = DosUpper(dosPrefix);
  while (!prefix.empty() && IsSeparator(prefix.back())) prefix.pop_back();
  std::erase_if(mounts_, [&prefix](const auto& m) { return m.first == prefix; });
  mounts_.emplace_back(std::move(prefix), std::move(hostDir));
}

bool HostFiles::HasDrive(char letter) const {
  letter = DosUpper(std::string(1, letter))[0];
  return std::any_of(drives_.begin(), drives_.end(), [letter](const Drive& d) { return d.letter == letter; });
}

std::string HostFiles::CurrentDirectory() const { return driveDirs_[static_cast<size_t>(currentDrive_)]; }

int HostFiles::SelectDrive(int drive) {
  if (drive >= 0 && drive < 26 && HasDrive(static_cast<char>('A' + drive))) currentDrive_ = drive;
  return 26;
}

// ---------------------------------------------------------------- names

const HostFiles::Listing* HostFiles::List(const std::string& hostDir, int& error, bool acceptUntrusted) {
  struct stat st{};
  if (stat(hostDir.c_str(), &st) != 0) {
    error = errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = kPathNotFound;
    return nullptr;
  }
  auto found = listings_.find(hostDir);
  if (found != listings_.end()) {
    const Listing& cached = *found->second;
    if ((cached.trusted || acceptUntrusted) && cached.device == st.st_dev && cached.inode == st.st_ino &&
        cached.modified.tv_sec == st.st_mtim.tv_sec && cached.modified.tv_nsec == st.st_mtim.tv_nsec)
      return &cached;
  }

  // A change made after this moment carries a time at least this one; a
  // listing whose mtime is not clearly older could miss such a change
  // (coarse file-system clocks, FAT's 2 seconds), so it is not trusted.
  timespec scanStart{};
  clock_gettime(CLOCK_REALTIME_COARSE, &scanStart);
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) {
    error = DosErrorFromErrno(errno);
    return nullptr;
  }
  auto listing = std::make_unique<Listing>();
  listing->device = st.st_dev;
  listing->inode = st.st_ino;
  listing->modified = st.st_mtim;
  timespec margin = st.st_mtim;
  margin.tv_sec += 2;
  listing->trusted = Older(margin, scanStart);

  struct Candidate {
    std::string host, upper;
    bool exact = false;
  };
  std::vector<Candidate> all;
  errno = 0;
  while (dirent* e = readdir(dir)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    Candidate c;
    c.host = std::string(name);
    c.upper = DosUpper(HostNameToCp437(name, c.exact));
    all.push_back(std::move(c));
  }
  const int readError = errno;
  closedir(dir);
  if (readError != 0) {
    error = DosErrorFromErrno(readError);
    return nullptr;
  }
  std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.host < b.host; });

  // A short name belongs first to the host name that already is exactly it,
  // then to the first of the others in byte order; everyone else gets an alias.
  std::vector<std::string> dosNames(all.size());
  std::unordered_map<std::string, size_t> taken;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < all.size(); ++i) {
      const Candidate& c = all[i];
      if (!dosNames[i].empty() || !c.exact || !IsValidShortName(c.upper)) continue;
      if (pass == 0 && c.host != Cp437NameToHost(c.upper)) continue;
      if (taken.emplace(c.upper, i).second) dosNames[i] = c.upper;
    }
  // An alias comes from the host name alone, so siblings appearing or going
  // never move it. Only a true collision (same stem and code, or a real 8.3
  // name equal to the alias) probes on to the next code, in host-name byte
  // order; only such a collision can shift an alias.
  for (size_t i = 0; i < all.size(); ++i) {
    if (!dosNames[i].empty()) continue;
    const AliasStem stem = MakeAliasStem(all[i].upper);
    uint16_t code = AliasCode(all[i].host);
    std::string alias = AliasName(stem, code);
    for (int probes = 1; taken.count(alias) != 0 && probes < kMaxAliasProbes; ++probes) alias = AliasName(stem, ++code);
    if (taken.emplace(alias, i).second) dosNames[i] = std::move(alias);
  }

  // A name left without a free alias (kMaxAliasProbes codes of its stem
  // taken in a row, which needs tens of thousands of names with one stem) is
  // not shown; the bound keeps such a directory from costing a full probe
  // of all 65536 codes per name.
  listing->names.reserve(all.size());
  for (size_t i = 0; i < all.size(); ++i)
    if (!dosNames[i].empty()) listing->names.push_back({std::move(all[i].host), std::move(dosNames[i]), false});
  std::sort(listing->names.begin(), listing->names.end(),
            [](const Listing::Name& a, const Listing::Name& b) { return a.dos < b.dos; });
  for (size_t i = 0; i < listing->names.size(); ++i) {
    Listing::Name& n = listing->names[i];
    n.hidden = n.host[0] == '.';
    listing->byDos.emplace(n.dos, i);
    listing->byHost.emplace(n.host, i);
    bool exact = false;
    listing->byFold.emplace(DosUpper(HostNameToCp437(n.host, exact)), i);
  }

  if (listings_.size() >= kMaxListings) listings_.clear();
  auto& slot = listings_[hostDir];
  slot = std::move(listing);
  return slot.get();
}

void HostFiles::Forget(const std::string& hostDir) { listings_.erase(hostDir); }

int HostFiles::LookUp(const std::string& hostDir, std::string_view component, std::string& hostName) {
  if (component.empty() || HasWildcard(component)) return -kFileNotFound;
  const std::string upper = DosUpper(component);
  const std::string direct = Cp437NameToHost(upper);
  struct stat st{};
  if (stat(Join(hostDir, direct).c_str(), &st) == 0) {
    hostName = direct;
    return 0;
  }
  if (errno != ENOENT) return -DosErrorFromErrno(errno);
  // A listing not yet trusted still answers a hit that the host confirms;
  // only a miss needs a fresh scan.
  for (bool acceptUntrusted : {true, false}) {
    int error = 0;
    const Listing* listing = List(hostDir, error, acceptUntrusted);
    if (listing == nullptr) return -error;
    const Listing::Name* hit = nullptr;
    if (auto byDos = listing->byDos.find(upper); byDos != listing->byDos.end())
      hit = &listing->names[byDos->second];
    else if (auto byFold = listing->byFold.find(upper); byFold != listing->byFold.end())
      hit = &listing->names[byFold->second];
    if (hit && (listing->trusted || lstat(Join(hostDir, hit->host).c_str(), &st) == 0)) {
      hostName = hit->host;
      return 0;
    }
    if (listing->trusted) break;
  }
  return -kFileNotFound;
}

int HostFiles::FindRoot(std::string_view& rest, Location& where) {
  const std::string upper = DosUpper(rest.substr(0, std::min<size_t>(rest.size(), 64)));
  for (size_t i = 0; i < mounts_.size(); ++i) {
    const std::string& prefix = mounts_[i].first;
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
  struct stat st{};
  if (stat(where.hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(where.hostDir.c_str(), R_OK | X_OK) != 0)
    return -kNotReady;
  return 0;
}

int HostFiles::ResolveParent(std::string_view dosPath, Location& where, std::string& lastComponent) {
  pathTooLong_ = false;
  if (dosPath.size() > kMaxDosPath) {
    pathTooLong_ = true;
    return -kPathNotFound;
  }
  if (dosPath.empty()) return -kPathNotFound;
  std::string_view rest = dosPath;
  if (int r = FindRoot(rest, where); r < 0) return r;

  std::vector<std::string> parts;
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
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  for (const std::string& part : parts) {
    std::string hostName;
    int r = LookUp(where.hostDir, part, hostName);
    if (r < 0) return r == -kFileNotFound ? -kPathNotFound : r;
    where.hostDir = Join(where.hostDir, hostName);
    where.atRoot = false;
  }
  lastComponent = std::string(last);
  return 0;
}

int HostFiles::ResolvePath(std::string_view dosPath, bool mustExist, std::string& hostPath) {
  Location where;
  std::string last;
  if (int r = ResolveParent(dosPath, where, last); r < 0) return r;
  if (last.empty() || last == ".") {
    hostPath = where.hostDir;
    return 0;
  }
  std::string hostName;
  int r = LookUp(where.hostDir, last, hostName);
  if (r == -kFileNotFound && !mustExist && ValidNewName(last)) {
    hostName = Cp437NameToHost(DosUpper(last));
    r = 0;
  }
  if (r < 0) return r;
  hostPath = Join(where.hostDir, hostName);
  return 0;
}

int HostFiles::HostToDos(const std::string& hostPath, std::string& dosPath) {
  int best = -1;
  for (size_t i = 0; i < drives_.size(); ++i) {
    const std::string& dir = driveCanonical_[i];
    if (!dir.empty() && IsPrefixDirectory(dir, hostPath) &&
        (best < 0 || dir.size() > driveCanonical_[static_cast<size_t>(best)].size()))
      best = static_cast<int>(i);
  }
  if (best < 0) return -kPathNotFound;
  const std::string& root = driveCanonical_[static_cast<size_t>(best)];
  dosPath = std::string(1, drives_[static_cast<size_t>(best)].letter) + ":\\";
  std::string dir = root;
  std::string_view rest(hostPath);
  rest.remove_prefix(root == "/" ? 1 : std::min(rest.size(), root.size() + 1));
  bool first = true;
  while (!rest.empty()) {
    size_t end = rest.find('/');
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (part.empty()) continue;
    int error = 0;
    std::string dosName;
    if (const Listing* listing = List(dir, error, true)) {
      auto hit = listing->byHost.find(std::string(part));
      if (hit != listing->byHost.end()) dosName = listing->names[hit->second].dos;
    }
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
    dir = Join(dir, part);
    if (dosPath.size() > kMaxDosPath) return -kPathNotFound;
  }
  return 0;
}

int HostFiles::CommandLinePathToDos(std::string_view path, std::string& dosPath) {
  pathTooLong_ = false;
  auto tooLong = [this]() {
    pathTooLong_ = true;
    return -kPathNotFound;
  };
  if (path.empty()) return -kPathNotFound;
  const bool dosForm = (path.size() >= 2 && path[1] == ':' &&
                        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) ||
                       path.find('\\') != std::string_view::npos;
  if (dosForm) {
    dosPath = Utf8ToCp437(path);
    return dosPath.size() > kMaxDosPath ? tooLong() : 0;
  }
  std::string host(path);
  if (host == "~" || host.rfind("~/", 0) == 0) host = HomeDirectory() + host.substr(1);
  if (host.empty() || host[0] != '/') host = Join(hostCwd_, host);
  while (host.size() > 1 && host.back() == '/') host.pop_back();

  // An existing path is mapped whole (it may be a drive's directory itself);
  // otherwise its last component is a name still to be made, such as a
  // database's base name.
  std::string dir = Canonical(host);
  std::string last;
  if (dir.empty()) {
    size_t slash = host.rfind('/');
    last = host.substr(slash + 1);
    dir = Canonical(slash == 0 ? "/" : host.substr(0, slash));
    if (dir.empty() || last == "." || last == "..") return -kPathNotFound;
  }
  std::string dosDir;
  if (int r = HostToDos(dir, dosDir); r < 0) return dosDir.size() > kMaxDosPath ? tooLong() : r;
  std::string dosName;
  if (!last.empty()) {
    int error = 0;
    if (const Listing* listing = List(dir, error, true)) {
      auto hit = listing->byHost.find(last);
      if (hit != listing->byHost.end()) dosName = listing->names[hit->second].dos;
    }
    if (dosName.empty()) {
      bool exact = false;
      dosName = DosUpper(HostNameToCp437(last, exact));
    }
  }
  dosPath = dosDir;
  if (!dosName.empty()) {
    if (dosPath.back() != '\\') dosPath += '\\';
    dosPath += dosName;
  }
  return dosPath.size() > kMaxDosPath ? tooLong() : 0;
}

// ---------------------------------------------------------------- files

int HostFiles::Slot(int handle) const {
  int slot = handle - kFirstHandle;
  if (slot < 0 || static_cast<size_t>(slot) >= files_.size() || !files_[static_cast<size_t>(slot)]) return -1;
  return slot;
}

int HostFiles::OpenHost(const std::string& hostPath, int flags, int mode) {
  size_t slot = 0;
  while (slot < files_.size() && files_[slot]) ++slot;
  if (slot >= static_cast<size_t>(kMaxOpenFiles)) return -kTooManyOpenFiles;
  // Non-blocking, so that a FIFO cannot hang the open; cleared below.
  int fd = open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -DosErrorFromErrno(errno);
  struct stat st{};
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    close(fd);
    return -kAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (slot == files_.size()) files_.emplace_back();
  files_[slot] = std::make_unique<OpenFile>();
  files_[slot]->fd = fd;
  files_[slot]->mode = mode;
  return kFirstHandle + static_cast<int>(slot);
}

int HostFiles::Create(std::string_view dosPath) {
  Location where;
  std::string last;
  if (int r = ResolveParent(dosPath, where, last); r < 0) return r;
  if (!ValidNewName(last)) return last.empty() ? -kAccessDenied : -kPathNotFound;
  std::string hostName;
  int r = LookUp(where.hostDir, last, hostName);
  if (r == -kFileNotFound) {
    hostName = Cp437NameToHost(DosUpper(last));
    Forget(where.hostDir);
  } else if (r < 0) {
    return r;
  }
  return OpenHost(Join(where.hostDir, hostName), O_RDWR | O_CREAT | O_TRUNC, 2);
}

int HostFiles::Open(std::string_view dosPath, int mode) {
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  if (mode < 0 || mode > 2) return -kInvalidFunction;
  std::string hostPath;
  if (int r = ResolvePath(dosPath, true, hostPath); r < 0) return r;
  return OpenHost(hostPath, kFlags[mode], mode);
}

int HostFiles::Close(int handle) {
  int slot = Slot(handle);
  if (slot < 0) return -kInvalidHandle;
  std::unique_ptr<OpenFile> file = std::move(files_[static_cast<size_t>(slot)]);
  if (file->timeSet) {
    timespec times[2] = {{0, UTIME_OMIT}, file->time};
    futimens(file->fd, times);
  }
  return close(file->fd) == 0 ? 0 : -DosErrorFromErrno(errno);
}

int32_t HostFiles::Read(int handle, void* buffer, uint32_t count) {
  int slot = Slot(handle);
  if (slot < 0) return -kInvalidHandle;
  const OpenFile& file = *files_[static_cast<size_t>(slot)];
  if (file.mode == 1) return -kAccessDenied;
  const size_t want = std::min<uint32_t>(count, INT32_MAX);
  size_t done = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < want) {
    ssize_t got = read(file.fd, bytes + done, want - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -DosErrorFromErrno(errno);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int32_t>(done);
}

int32_t HostFiles::Write(int handle, const void* buffer, uint32_t count) {
  int slot = Slot(handle);
  if (slot < 0) return -kInvalidHandle;
  const OpenFile& file = *files_[static_cast<size_t>(slot)];
  if (file.mode == 0) return -kAccessDenied;
  const size_t want = std::min<uint32_t>(count, INT32_MAX);
  size_t done = 0;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (done < want) {
    ssize_t put = write(file.fd, bytes + done, want - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
    if (put < 0) return done > 0 ? static_cast<int32_t>(done) : -DosErrorFromErrno(errno);
    if (put == 0) break;
    done += static_cast<size_t>(put);
  }
  return static_cast<int32_t>(done);
}

int HostFiles::Truncate(int handle) {
  int slot = Slot(handle);
  if (slot < 0) return -kInvalidHandle;
  const OpenFile& file = *files_[static_cast<size_t>(slot)];
  if (file.mode == 0) return -kAccessDenied;
  off_t position = lseek(file.fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(file.fd, position) != 0) return -DosErrorFromErrno(errno);
  return 0;
}

int HostFiles::Sync(int handle) {
  int slot = Slot(handle);
  if (slot < 0) return -kInvalidHandle;
  return fsync(files_[static_cast<size_t>(slot)]->fd) == 0 ? 0 : -DosErrorFromErrno(errno);
}

int32_t HostFiles::Seek(int handle, int32_t offset, int origin) {
  int slot = Slot(handle);
  if (slot < 0) return -kInvalidHandle;
  const int fd = files_[static_cast<size_t>(slot)]->fd;
  int64_t base = 0;
  if (origin == 1) {
    base = lseek(fd, 0, SEEK_CUR);
  } else if (origin == 2) {
    struct stat st{};
    base = fstat(fd, &st) == 0 ? st.st_size : -1;
  } else if (origin != 0) {
    return -kInvalidFunction;
  }
  if (base < 0) return -DosErrorFromErrno(errno);
  const int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) return -kInvalidFunction;
  if (lseek(fd, target, SEEK_SET) < 0) return -DosErrorFromErrno(errno);
  return static_cast<int32_t>(target);
}

int HostFiles::GetFileTime(int handle, DosDateTime& stamp) {
  int slot = Slot(handle);
  if (slot < 0) return -kInvalidHandle;
  struct stat st{};
  if (fstat(files_[static_cast<size_t>(slot)]->fd, &st) != 0) return -DosErrorFromErrno(errno);
  stamp = ToDosDateTime(st.st_mtim.tv_sec);
  return 0;
}

int HostFiles::SetFileTime(int handle, DosDateTime stamp) {
  int slot = Slot(handle);
  if (slot < 0) return -kInvalidHandle;
  OpenFile& file = *files_[static_cast<size_t>(slot)];
  time_t t = FromDosDateTime(stamp);
  if (t == -1) return -kInvalidFunction;
  file.time = {t, 0};
  file.timeSet = true;
  timespec times[2] = {{0, UTIME_OMIT}, file.time};
  return futimens(file.fd, times) == 0 ? 0 : -DosErrorFromErrno(errno);
}

int HostFiles::Delete(std::string_view dosPath) {
  Location where;
  std::string last;
  if (int r = ResolveParent(dosPath, where, last); r < 0) return r;
  std::string hostName;
  if (int r = LookUp(where.hostDir, last, hostName); r < 0) return r;
  const std::string hostPath = Join(where.hostDir, hostName);
  struct stat st{};
  if (lstat(hostPath.c_str(), &st) != 0) return -DosErrorFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return -kAccessDenied;
  Forget(where.hostDir);
  return unlink(hostPath.c_str()) == 0 ? 0 : -DosErrorFromErrno(errno);
}

int HostFiles::Rename(std::string_view from, std::string_view to) { return Move(from, to, false); }

int HostFiles::Replace(std::string_view from, std::string_view to) { return Move(from, to, true); }

int HostFiles::Move(std::string_view from, std::string_view to, bool replace) {
  Location source, target;
  std::string sourceLast, targetLast;
  if (int r = ResolveParent(from, source, sourceLast); r < 0) return r;
  std::string sourceName;
  if (int r = LookUp(source.hostDir, sourceLast, sourceName); r < 0) return r;
  if (int r = ResolveParent(to, target, targetLast); r < 0) return r;
  if (source.drive != target.drive || source.mount != target.mount) return -kNotSameDevice;
  if (!ValidNewName(targetLast)) return targetLast.empty() ? -kAccessDenied : -kPathNotFound;
  const std::string sourcePath = Join(source.hostDir, sourceName);
  std::string targetName;
  int r = LookUp(target.hostDir, targetLast, targetName);
  if (r == 0 && Join(target.hostDir, targetName) == sourcePath) return 0;
  if (r == 0 && !replace) return -kAccessDenied;
  if (r != 0 && r != -kFileNotFound) return r;
  const std::string targetPath =
      Join(target.hostDir, r == 0 ? targetName : Cp437NameToHost(DosUpper(targetLast)));
  Forget(source.hostDir);
  Forget(target.hostDir);
  if (replace) {
    struct stat st{};
    if (r == 0 && lstat(targetPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -kAccessDenied;
    return rename(sourcePath.c_str(), targetPath.c_str()) == 0 ? 0 : -DosErrorFromErrno(errno);
  }
  if (renameat2(AT_FDCWD, sourcePath.c_str(), AT_FDCWD, targetPath.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -DosErrorFromErrno(errno);
  // A file system without the no-replace flag: the look-up above stands in.
  return rename(sourcePath.c_str(), targetPath.c_str()) == 0 ? 0 : -DosErrorFromErrno(errno);
}

// ---------------------------------------------------------------- searches

int HostFiles::FindFirst(std::string_view pattern, uint8_t attributeMask, uint32_t& searchId, FindEntry& entry) {
  Location where;
  std::string namePattern;
  if (int r = ResolveParent(pattern, where, namePattern); r < 0) return r;
  if (namePattern.empty()) return -kPathNotFound;
  int error = 0;
  const Listing* listing = List(where.hostDir, error, false);
  if (listing == nullptr) return -(error == kFileNotFound ? kPathNotFound : error);

  const uint8_t hiddenBits = kAttributeHidden | kAttributeSystem | kAttributeDirectory;
  auto wanted = [&](uint8_t attribute) { return (attribute & hiddenBits & ~attributeMask) == 0; };
  auto describe = [](const struct stat& st, bool hidden, bool writable, FindEntry& e) {
    e.attribute = S_ISDIR(st.st_mode)   ? kAttributeDirectory
                  : S_ISREG(st.st_mode) ? kAttributeArchive
                                        : kAttributeSystem;
    if (hidden) e.attribute |= kAttributeHidden;
    if (!S_ISDIR(st.st_mode) && !writable) e.attribute |= kAttributeReadOnly;
    e.stamp = ToDosDateTime(st.st_mtim.tv_sec);
    e.size = S_ISREG(st.st_mode) ? static_cast<uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX)) : 0;
  };

  auto search = std::make_unique<Search>();
  if (!where.atRoot && wanted(kAttributeDirectory)) {
    for (const char* dots : {".", ".."}) {
      struct stat st{};
      if (!MatchesDosPattern(namePattern, dots) || stat(Join(where.hostDir, dots).c_str(), &st) != 0) continue;
      FindEntry e;
      e.name = dots;
      describe(st, false, true, e);
      search->entries.push_back(std::move(e));
    }
  }
  int dirFd = open(where.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return -DosErrorFromErrno(errno);
  for (const Listing::Name& name : listing->names) {
    if (!MatchesDosPattern(namePattern, name.dos)) continue;
    struct stat st{};
    if (fstatat(dirFd, name.host.c_str(), &st, 0) != 0) continue;  // gone, or a dangling link
    FindEntry e;
    e.name = name.dos;
    describe(st, name.hidden, faccessat(dirFd, name.host.c_str(), W_OK, AT_EACCESS) == 0, e);
    if (wanted(e.attribute)) search->entries.push_back(std::move(e));
  }
  close(dirFd);
  if (search->entries.empty()) return -kNoMoreFiles;

  if (nextSearchId_ == 0) ++nextSearchId_;
  search->id = nextSearchId_++;
  searchId = search->id;
  if (searches_.size() >= kMaxSearches) searches_.erase(searches_.begin());
  searches_.push_back(std::move(search));
  return FindNext(searchId, entry);
}

int HostFiles::FindNext(uint32_t searchId, FindEntry& entry) {
  auto it = std::find_if(searches_.begin(), searches_.end(), [searchId](const auto& s) { return s->id == searchId; });
  if (it == searches_.end()) return -kNoMoreFiles;
  Search& search = **it;
  if (search.next >= search.entries.size()) {
    searches_.erase(it);
    return -kNoMoreFiles;
  }
  entry = search.entries[search.next++];
  if (search.next >= search.entries.size()) searches_.erase(it);
  return 0;
}

}  // namespace bvx::platform
