#include "platform/miss_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_names.h"

namespace bvx::platform {

namespace {

constexpr std::string_view kMagic = "BVXMISS\x01";
constexpr size_t kRecordFixedBytes = 49;  // everything before the name
constexpr size_t kChecksumBytes = 8;
constexpr size_t kMaxFileBytes =
    kMagic.size() + 1 + kMaxMisses * (kRecordFixedBytes + kMaxMissName) + kChecksumBytes;

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001B3u;
  }
  return hash;
}

void Put(std::string& out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

uint64_t Get(std::string_view in, size_t at, size_t bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= uint64_t{static_cast<uint8_t>(in[at + i])} << (8 * i);
  return value;
}

bool ValidName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxMissName && name.find_first_of(std::string_view("/*?\0", 4)) == name.npos &&
         DosUpper(name) == name;
}

bool ValidTime(uint64_t nanoseconds) { return nanoseconds < 1'000'000'000u; }

// The file's records; nullopt when it is missing, not a regular file of
// this user's, too long to be one, or damaged.
std::optional<std::vector<Miss>> ReadMisses(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  std::string bytes;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_size > 0 &&
      static_cast<size_t>(st.st_size) <= kMaxFileBytes) {
    // One byte more than the file holds tells a file that grew meanwhile.
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    bytes.resize(got == st.st_size ? static_cast<size_t>(got) : 0);
  }
  close(fd);
  return DecodeMisses(bytes);
}

// Makes `dir` and the directories above it that are missing, each with
// mode 0700. False when it is not there afterwards.
bool MakeDirectories(const std::string& dir) {
  for (size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1))
    mkdir(dir.substr(0, at).c_str(), 0700);
  struct stat st{};
  return (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes `bytes` to a temporary file in `dir` (mode 0600) renamed to
// `path`; removes the temporary file when anything fails.
void WriteWhole(const std::string& dir, const std::string& path, const std::string& bytes) {
  if (!MakeDirectories(dir)) return;
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  bool written = true;
  for (size_t at = 0; written && at < bytes.size();) {
    const ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
    if (put > 0)
      at += static_cast<size_t>(put);
    else
      written = put < 0 && errno == EINTR;
  }
  written = close(fd) == 0 && written;
  if (!written || rename(temp.c_str(), path.c_str()) != 0) unlink(temp.c_str());
}

}  // namespace

DirectoryStamp StampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), st.st_mtim, st.st_ctim,
          static_cast<int64_t>(st.st_size)};
}

bool operator==(const DirectoryStamp& a, const DirectoryStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec && a.changed.tv_sec == b.changed.tv_sec &&
         a.changed.tv_nsec == b.changed.tv_nsec && a.size == b.size;
}

std::string EncodeMisses(const std::vector<Miss>& misses) {
  std::string out(kMagic);
  Put(out, misses.size(), 1);
  for (const Miss& miss : misses) {
    const DirectoryStamp& d = miss.directory;
    Put(out, d.device, 8);
    Put(out, d.inode, 8);
    Put(out, static_cast<uint64_t>(d.modified.tv_sec), 8);
    Put(out, static_cast<uint64_t>(d.modified.tv_nsec), 4);
    Put(out, static_cast<uint64_t>(d.changed.tv_sec), 8);
    Put(out, static_cast<uint64_t>(d.changed.tv_nsec), 4);
    Put(out, static_cast<uint64_t>(d.size), 8);
    Put(out, miss.name.size(), 1);
    out += miss.name;
  }
  Put(out, Fnv1a(out), kChecksumBytes);
  return out;
}

std::optional<std::vector<Miss>> DecodeMisses(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + 1 + kChecksumBytes || bytes.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  const size_t end = bytes.size() - kChecksumBytes;
  if (Get(bytes, end, kChecksumBytes) != Fnv1a(bytes.substr(0, end))) return std::nullopt;
  const size_t count = Get(bytes, kMagic.size(), 1);
  if (count > kMaxMisses) return std::nullopt;
  std::vector<Miss> misses;
  size_t at = kMagic.size() + 1;
  for (size_t i = 0; i < count; ++i) {
    if (end - at < kRecordFixedBytes) return std::nullopt;
    const size_t length = Get(bytes, at + 48, 1);
    if (end - at - kRecordFixedBytes < length) return std::nullopt;
    Miss miss;
    DirectoryStamp& d = miss.directory;
    d.device = Get(bytes, at, 8);
    d.inode = Get(bytes, at + 8, 8);
    d.modified.tv_sec = static_cast<time_t>(Get(bytes, at + 16, 8));
    const uint64_t modifiedNs = Get(bytes, at + 24, 4);
    d.changed.tv_sec = static_cast<time_t>(Get(bytes, at + 28, 8));
    const uint64_t changedNs = Get(bytes, at + 36, 4);
    d.size = static_cast<int64_t>(Get(bytes, at + 40, 8));
    miss.name = std::string(bytes.substr(at + kRecordFixedBytes, length));
    if (!ValidTime(modifiedNs) || !ValidTime(changedNs) || d.size < 0 || !ValidName(miss.name)) return std::nullopt;
    d.modified.tv_nsec = static_cast<long>(modifiedNs);
    d.changed.tv_nsec = static_cast<long>(changedNs);
    misses.push_back(std::move(miss));
    at += kRecordFixedBytes + length;
  }
  if (at != end) return std::nullopt;
  return misses;
}

std::string MissDirectoryFrom(const std::optional<std::string>& setting, const std::optional<std::string>& xdgCache,
                              const std::string& home) {
  if (setting) return *setting;
  if (xdgCache && !xdgCache->empty() && (*xdgCache)[0] == '/') return *xdgCache + "/belvox";
  return home.empty() ? std::string() : home + "/.cache/belvox";
}

bool MissRecord::Knows(const DirectoryStamp& stamp, std::string_view name) {
  if (!Keeps()) return false;
  if (!loaded_) {
    misses_ = ReadMisses(directory_ + "/" + std::string(kMissFileName)).value_or(std::vector<Miss>{});
    loaded_ = true;
  }
  return std::any_of(misses_.begin(), misses_.end(),
                     [&](const Miss& miss) { return miss.directory == stamp && miss.name == name; });
}

void MissRecord::Add(const DirectoryStamp& stamp, std::string_view name) {
  if (!Keeps() || !ValidName(name)) return;
  const std::string path = directory_ + "/" + std::string(kMissFileName);
  // What other processes recorded since this one read the file stays.
  std::vector<Miss> misses = ReadMisses(path).value_or(std::vector<Miss>{});
  std::erase_if(misses, [&](const Miss& miss) {
    const bool sameDirectory = miss.directory.device == stamp.device && miss.directory.inode == stamp.inode;
    return sameDirectory && (!(miss.directory == stamp) || miss.name == name);
  });
  misses.push_back({stamp, std::string(name)});
  if (misses.size() > kMaxMisses)
    misses.erase(misses.begin(), misses.end() - static_cast<std::ptrdiff_t>(kMaxMisses));
  WriteWhole(directory_, path, EncodeMisses(misses));
  misses_ = std::move(misses);
  loaded_ = true;
}

}  // namespace bvx::platform
