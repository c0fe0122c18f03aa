/*
 * Gives fuzz targets a temporary host directory that DOS code sees as drive C. The first call to
 * ScratchDos or PutFile creates it, and later calls share it, so a file put there for one input
 * stays until it is replaced.
 */
#include "scratch_drive.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/host_files.h"

namespace bvx::fuzz {
namespace {

struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/bvx_fuzz_XXXXXX";
    dir = mkdtemp(pattern);
    host = std::make_unique<platform::HostFiles>(std::vector<platform::Drive>{{'C', dir}}, dir);
    dos = std::make_unique<Dos>(*host);
  }
  ~Scratch() {
    // The Dos was built on the host files, so it goes first.
    dos.reset();
    host.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::string dir;
  std::unique_ptr<platform::HostFiles> host;
  std::unique_ptr<Dos> dos;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

}  // namespace

Dos& ScratchDos() { return *TheScratch().dos; }

void PutFile(const std::string& name, const uint8_t* data, size_t n) {
  std::ofstream out(TheScratch().dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

Pieces Split(const uint8_t* data, size_t n, int parts) {
  Pieces p{};
  for (int i = 0; i < parts; ++i) {
    size_t len = n;
    if (i + 1 < parts) {
      // Low byte first: 05 00 41 42 in two parts asks for 5 bytes, gets the 2 left, and the second
      // piece is empty.
      len = n >= 2 ? static_cast<size_t>(data[0] | data[1] << 8) : 0;
      const size_t skip = std::min<size_t>(n, 2);
      data += skip;
      n -= skip;
      len = std::min(len, n);
    }
    p.data[i] = data;
    p.size[i] = len;
    data += len;
    n -= len;
  }
  return p;
}

}  // namespace bvx::fuzz
