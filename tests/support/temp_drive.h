// Drive C on a fresh temporary directory with the DOS services over it
// (through a fault-injecting file system, which passes everything on until
// a test arms it), for tests that read and write database files; and a
// file-size limit that makes writes come back short, as on a full disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "platform/host_files.h"
#include "support/fault_file_system.h"

namespace bvx::test {

struct TempDrive {
  // `withCache`: the host keeps its cache (see HostFiles) in ".cache" on
  // the drive, as the program keeps it in the user's home.
  explicit TempDrive(const std::string& tag = "drive", bool withCache = false);

  // The host path of a file named relative to the drive root ("BRIEFE.$DC"
  // is "C:\BRIEFE.$DC"; DOS creates names in upper case).
  std::string HostPath(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  std::vector<uint8_t> Bytes(const std::string& relative) const;  // empty when missing
  void Put(const std::string& relative, const std::vector<uint8_t>& bytes) const;

  std::string root;
  platform::HostFiles host;
  FaultFileSystem faults{host};
  Dos dos{faults};
};

// While alive, no file written through `faults` can grow beyond `bytes`: a
// write across the limit stores only the part below it.
class FileSizeLimit {
 public:
  FileSizeLimit(FaultFileSystem& faults, uint64_t bytes) : faults_(faults) { faults_.LimitFileSize(bytes); }
  ~FileSizeLimit() { faults_.Clear(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  FaultFileSystem& faults_;
};

}  // namespace bvx::test
