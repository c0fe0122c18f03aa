/*
 * Prepares what a run needs from the host: drives, work directory, a trial work file and one
 * memory block. The steps run in a fixed order, and the first that fails ends the set-up with its
 * message, while the parts made so far stay in the caller's setup.
 */
#include "shell/host_setup.h"

#include <new>

#include "platform/environment.h"
#include "shell/startup_checks.h"

namespace bvx {
namespace {

constexpr int32_t kWorkMemoryRequest = 640000;
constexpr int32_t kWorkMemoryStep = 1000;

// The one work block, probed from 640000 bytes down in steps of 1000; the
// usable size is one step below what was granted.
std::unique_ptr<uint8_t[]> ProbeWorkMemory(int32_t& usable) {
  // The nothrow form returns null for a refused request, so the loop can try the next smaller
  // size. If 640000 is granted, usable is 639000; a grant of only 1000 leaves 0.
  for (int32_t size = kWorkMemoryRequest; size >= kWorkMemoryStep; size -= kWorkMemoryStep) {
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
    if (block) {
      usable = size - kWorkMemoryStep;
      return block;
    }
  }
  return nullptr;
}

bool CanCreateWorkFile(Dos& dos, int stationNumber) {
  // The station number as extension keeps the work files of stations sharing a directory apart.
  return dos.ProbeCreate(dos.WorkPath("$$WORK$$." + std::to_string(stationNumber))) == 0;
}

}  // namespace

std::optional<std::string> CommandLinePathToDos(platform::HostFiles& host, const std::string& path) {
  std::string dosPath;
  if (host.CommandLinePathToDos(path, dosPath) < 0) return std::nullopt;
  return dosPath;
}

std::string CurrentDirectoryOf(Dos& dos) {
  std::string dir(1, static_cast<char>('A' + dos.CurrentDrive()));
  dir += ':';
  const std::string path = dos.CurrentDirectory();
  if (!path.empty()) dir += "\\" + path;
  return dir;
}

std::string SetUpHost(int stationNumber, HostSetup& setup) {
  // An unset variable becomes "", which differs from "0", so UTF-8 lines are on by default.
  setup.utf8Lines = platform::GetEnv("BVX_UTF8").value_or("") != "0";
  setup.host = platform::HostFiles::FromEnvironment();
  if (!setup.host) return "*** Laufwerke nicht verfügbar: BVX_DRIVES prüfen ***\n";
  setup.dos = std::make_unique<Dos>(*setup.host);
  Dos& dos = *setup.dos;

  const std::string workFileRefusal =
      "*** Temporäre Arbeitsdateien können nicht angelegt werden ***\n"
      "***      Bitte mit SET die Variable BVX_TEMP prüfen!      ***\n";
  std::optional<std::string> tempSetting = platform::GetEnv("BVX_TEMP");
  // An unset or empty setting is passed on unmapped, and WorkDirFromSetting decides what it means.
  if (tempSetting && !tempSetting->empty()) {
    tempSetting = CommandLinePathToDos(*setup.host, *tempSetting);
    if (!tempSetting) return workFileRefusal;
  }
  const std::optional<std::string> workDir = WorkDirFromSetting(tempSetting);
  if (!workDir) return workFileRefusal;
  // Must come before the trial below, which builds its file name through WorkPath.
  dos.SetWorkDir(*workDir);
  if (!CanCreateWorkFile(dos, stationNumber)) return workFileRefusal;

  int32_t usable = 0;
  setup.workBlock = ProbeWorkMemory(usable);
  if (!setup.workBlock) return "*** Nicht genug Arbeitsspeicher ***\n";
  setup.work = WorkMemory{setup.workBlock.get(), usable};
  return "";
}

}  // namespace bvx
