// The network of stations: this station's connection number and, for any
// connection, whether somebody is logged in on it and under which name.
//
// Stations share one host directory (BVX_NET). A station takes the lowest
// free connection number 1..255 by creating the registry file STATION.n
// there and holding an exclusive flock on it for as long as it runs; the
// file also holds the user's login name. A connection is in use exactly
// while a live process holds its file's lock, so a station that died leaves
// a stale file that the next station may take. The same directory is the
// lock directory "SYS:\BV_NET" (HostFiles::FromEnvironment mounts it).
#pragma once

#include <string>

namespace bvx::platform {

inline constexpr int kMaxConnection = 255;
inline constexpr size_t kMaxUserName = 47;  // bytes of a user name handed out

class Stations {
 public:
  // No network: Number() is 0.
  Stations() = default;
  ~Stations();
  Stations(Stations&& other) noexcept;
  Stations& operator=(Stations&& other) noexcept;
  Stations(const Stations&) = delete;
  Stations& operator=(const Stations&) = delete;

  // Joins the network in `directory` as `userName` (UTF-8). Number() is 0
  // and Problem() says why when the directory cannot be used, every number
  // is taken, or the user name is empty (nobody logged in).
  static Stations Join(const std::string& directory, const std::string& userName);
  // BVX_NET and the login name; no network when BVX_NET is unset or empty.
  static Stations FromEnvironment();

  int Number() const { return number_; }  // 0: no network, no locking
  // True when a live process holds connection n (this station included).
  bool IsLoggedIn(int connection) const;
  // The user on connection n in code page 437, at most kMaxUserName bytes;
  // "" when nobody is logged in there.
  std::string UserName(int connection) const;
  // The shared directory ("" without network).
  const std::string& Directory() const { return directory_; }
  // Why a set BVX_NET gave no connection number, a console message
  // (UTF-8); "" otherwise.
  const std::string& Problem() const { return problem_; }

  // Gives the connection number back; Number() is 0 afterwards.
  void Leave();

 private:
  std::string RegistryPath(int connection) const;

  std::string directory_;
  std::string problem_;
  int number_ = 0;
  int fd_ = -1;
};

}  // namespace bvx::platform
