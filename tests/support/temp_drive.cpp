/*
 * Gives a test a directory that serves as drive C. HostPath, Exists, Bytes and Put go straight to
 * the host's file system and not through `faults`, so an armed fault or size limit does not affect
 * how a test prepares or inspects files.
 */
#include "support/temp_drive.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/run_program.h"

namespace bvx::test {

// Members are initialised in declaration order: root must come first, because host is built from
// it, and faults and dos follow on top.
TempDrive::TempDrive(const std::string& tag, bool withCache)
    : root(MakeTempDir(tag)), host({{'C', root}}, root, withCache ? root + "/.cache" : "") {}

std::string TempDrive::HostPath(const std::string& relative) const { return root + "/" + relative; }

bool TempDrive::Exists(const std::string& relative) const { return std::filesystem::exists(HostPath(relative)); }

std::vector<uint8_t> TempDrive::Bytes(const std::string& relative) const {
  std::ifstream in(HostPath(relative), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempDrive::Put(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(HostPath(relative), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace bvx::test
