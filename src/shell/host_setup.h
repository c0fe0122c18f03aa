// What start-up takes from the host before anything is drawn: the drives
// (BVX_DRIVES) with the DOS services over them, the work-file directory
// (BVX_TEMP) checked by creating a work file, and the one work memory
// block. The terminal program and the command-line companion build their
// System from it alike.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dos/dos.h"
#include "dos/system.h"
#include "platform/host_files.h"

namespace bvx {

struct HostSetup {
  std::unique_ptr<platform::HostFiles> host;
  std::unique_ptr<Dos> dos;  // over *host
  std::unique_ptr<uint8_t[]> workBlock;
  WorkMemory work;  // the usable part of *workBlock
  bool utf8Lines = true;  // BVX_UTF8 is not "0" (System::utf8Lines)
};

// Sets up the drives, the work directory for `stationNumber`'s work file
// and the work memory, in this order, and reads BVX_UTF8. Returns "" on success, otherwise the
// console message of the step that failed (UTF-8 lines, each ending in a
// line break); `setup.host` is set as soon as the drives are, so that its
// Notice() can be shown first.
std::string SetUpHost(int stationNumber, HostSetup& setup);

// The DOS form of a path from the command line or a setting: a host path
// ("/tmp", "~/archiv/BRIEFE") is mapped, a DOS path taken as it is;
// nullopt when it lies on no drive or is too long.
std::optional<std::string> CommandLinePathToDos(platform::HostFiles& host, const std::string& path);

// "C:" at the root of the current drive, else "C:\DIR\SUB".
std::string CurrentDirectoryOf(Dos& dos);

}  // namespace bvx
