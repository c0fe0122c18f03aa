#include "platform/stations.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/cp437.h"
#include "platform/environment.h"

namespace bvx::platform {

Stations::~Stations() { Leave(); }

Stations::Stations(Stations&& other) noexcept
    : directory_(std::move(other.directory_)),
      problem_(std::move(other.problem_)),
      number_(std::exchange(other.number_, 0)),
      fd_(std::exchange(other.fd_, -1)) {}

Stations& Stations::operator=(Stations&& other) noexcept {
  if (this != &other) {
    Leave();
    directory_ = std::move(other.directory_);
    problem_ = std::move(other.problem_);
    number_ = std::exchange(other.number_, 0);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::string Stations::RegistryPath(int connection) const {
  return directory_ + "/STATION." + std::to_string(connection);
}

Stations Stations::Join(const std::string& directory, const std::string& userName) {
  Stations stations;
  stations.directory_ = directory;
  if (userName.empty()) {
    stations.problem_ = "BELVOX: kein Benutzername bekannt, ohne Netz weiter";
    return stations;
  }
  for (int n = 1; n <= kMaxConnection; ++n) {
    const std::string path = stations.RegistryPath(n);
    // A file removed and made anew between our open and our lock would be
    // a second file of the same number: retry until the locked file is the
    // one the name leads to.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EACCES) break;  // another user's file we may not write: try the next number
        stations.problem_ =
            "BELVOX: BVX_NET " + directory + " nicht nutzbar (" + std::strerror(errno) + "), ohne Netz weiter";
        return stations;
      }
      if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) break;
        stations.problem_ = "BELVOX: in BVX_NET " + directory + " kann nicht gesperrt werden (" +
                            std::strerror(err) + "), ohne Netz weiter";
        return stations;
      }
      struct stat held{}, named{};
      if (fstat(fd, &held) != 0 || stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
          held.st_dev != named.st_dev) {
        close(fd);
        continue;
      }
      fchmod(fd, 0666);  // every station must be able to test the lock; fails harmlessly for others' files
      const std::string name = userName.substr(0, 100);
      if (ftruncate(fd, 0) != 0 || pwrite(fd, name.data(), name.size(), 0) != static_cast<ssize_t>(name.size())) {
        close(fd);
        stations.problem_ = "BELVOX: " + path + " kann nicht geschrieben werden, ohne Netz weiter";
        return stations;
      }
      stations.fd_ = fd;
      stations.number_ = n;
      return stations;
    }
  }
  stations.problem_ = "BELVOX: alle " + std::to_string(kMaxConnection) + " Stationsnummern in " + directory +
                      " sind vergeben, ohne Netz weiter";
  return stations;
}

Stations Stations::FromEnvironment() {
  auto directory = GetEnv("BVX_NET");
  if (!directory || directory->empty()) return Stations();
  return Join(*directory, LoginName());
}

bool Stations::IsLoggedIn(int connection) const {
  if (directory_.empty() || connection < 1 || connection > kMaxConnection) return false;
  if (connection == number_) return true;
  // A fresh open file description: flock on it conflicts with every other
  // holder, including another registry of this process.
  const int fd = open(RegistryPath(connection).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  if (flock(fd, LOCK_SH | LOCK_NB) == 0)
    flock(fd, LOCK_UN);
  else
    held = errno == EWOULDBLOCK;
  close(fd);
  return held;
}

std::string Stations::UserName(int connection) const {
  if (!IsLoggedIn(connection)) return "";
  const int fd = open(RegistryPath(connection).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buffer[100];
  const ssize_t got = pread(fd, buffer, sizeof buffer, 0);
  close(fd);
  if (got <= 0) return "";
  std::string name = Utf8ToCp437(std::string_view(buffer, static_cast<size_t>(got)));
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  if (name.size() > kMaxUserName) name.resize(kMaxUserName);
  return name;
}

void Stations::Leave() {
  if (fd_ >= 0) close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
  number_ = 0;
}

}  // namespace bvx::platform
