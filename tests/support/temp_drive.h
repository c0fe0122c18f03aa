// Drive C on a fresh temporary directory with the DOS services over it, for
// tests that read and write database files; and a file-size limit that
// makes writes come back short, as on a full disk.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "dos/dos.h"

namespace bvx::test {

struct TempDrive {
  explicit TempDrive(const std::string& tag = "drive");

  // The host path of a file named relative to the drive root ("BRIEFE.$DC"
  // is "C:\BRIEFE.$DC"; DOS creates names in upper case).
  std::string HostPath(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  std::vector<uint8_t> Bytes(const std::string& relative) const;  // empty when missing
  void Put(const std::string& relative, const std::vector<uint8_t>& bytes) const;

  std::string root;
  platform::HostFiles host;
  Dos dos;
};

// While alive, no file of this process can grow beyond `bytes`: a write
// across the limit stores only the part below it (SIGXFSZ is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

}  // namespace bvx::test
