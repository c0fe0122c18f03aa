// A System for in-process tests: a scripted screen, drive C on a fresh
// temporary directory (more drives on request), the DOS services over it
// through a fault-injecting file system (idle until a test arms it) and a
// work memory block.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "dos/dos.h"
#include "dos/system.h"
#include "support/fault_file_system.h"
#include "support/run_program.h"
#include "support/test_console.h"

namespace bvx::test {

struct TestSystem {
  // `extraDrives` are added after C, which is a new temporary directory and
  // the current directory of the process as the DOS layer sees it.
  explicit TestSystem(std::string_view script, std::vector<platform::Drive> extraDrives = {},
                      std::string dumpPath = "", int32_t workSize = 64000)
      : root(MakeTempDir("sys")), screen(script, kColourScheme, std::move(dumpPath)), memory(workSize) {
    std::vector<platform::Drive> drives{{'C', root}};
    for (auto& drive : extraDrives) drives.push_back(drive);
    host = std::make_unique<platform::HostFiles>(drives, root);
    faults = std::make_unique<FaultFileSystem>(*host);
    dos = std::make_unique<Dos>(*faults);
    system = std::make_unique<System>(*dos, screen.console->Exit());
    system->work = WorkMemory{memory.data(), workSize};
    for (auto& drive : drives) system->driveList.push_back(drive.letter);
    system->databaseDir = "C:";
    system->textDir = "C:";
  }

  // Creates a host file under the C root (directories as needed).
  void Touch(const std::string& relative, const std::string& content = "") const {
    const std::filesystem::path path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  void MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(std::filesystem::path(root) / relative);
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::path(root) / relative);
  }
  std::string Text(int row, int column, int length) const { return screen.Text(row, column, length); }
  Screen& Scr() { return *screen.screen; }

  std::string root;
  TestScreen screen;
  std::unique_ptr<platform::HostFiles> host;
  std::unique_ptr<FaultFileSystem> faults;
  std::unique_ptr<Dos> dos;
  std::vector<uint8_t> memory;
  std::unique_ptr<System> system;
};

}  // namespace bvx::test
