// Runs the query with the document list in process over a key script on a
// test database, and gives the screen, tones and state at the point where
// the script ran out (or where the query ended).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "output/printer_driver.h"
#include "platform/cp437.h"
#include "platform/printer_port.h"
#include "platform/scripted_console.h"
#include "screen/test_system.h"
#include "search/query_driver.h"
#include "support/screen_dump.h"
#include "support/test_database.h"

namespace bvx::test {

inline int OpenDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

struct QueryRun {
  QueryRun(const std::string& script, const std::vector<TestDocument>& documents, int nameMode = 0,
           int32_t workSize = 200000)
      : dumpPath(MakeTempDir("qdump") + "/dump"),
        system(script, {}, dumpPath, workSize) {
    files = WriteTestDatabase(system.root, "TEST", documents, nameMode);
  }

  // Runs until the query returns (true) or the script runs out (false).
  bool Run(QueryOrigin origin = QueryOrigin::kCommandLine) {
    try {
      platform::PrinterPorts ports(lpt[0], lpt[1], lpt[2]);
      RunQuery(system.Scr(), *system.system, Printer{driver, ports}, "C:\\TEST", origin);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }

  std::string Text(int row, int column, int length) const { return system.Text(row, column, length); }
  // The text from `column` to the end of the row without trailing blanks.
  std::string Trimmed(int row, int column = 0) const {
    std::string text = Text(row, column, 79 - column);  // column 79 is the frame
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  int Tones(const std::string& kind) const {
    int n = 0;
    for (const std::string& e : ParseDumps(ReadFile(dumpPath)).events) n += e == "=== tone " + kind;
    return n;
  }
  std::vector<ScreenDump> Dumps() const { return ParseDumps(ReadFile(dumpPath)).screens; }
  // The list rows 4..19 as shown from column 2, up to the first empty row.
  std::vector<std::string> ListRows() const {
    std::vector<std::string> rows;
    for (int row = 4; row <= 19; ++row) {
      std::string text = Text(row, 2, 77);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (text.empty()) break;
      rows.push_back(text);
    }
    return rows;
  }
  // The row (0..15) carrying the marker, or -1.
  int MarkerRow() const {
    for (int row = 0; row < 16; ++row)
      if (system.screen.screen->CharacterAt(4 + row, 0) == 0x10) return row;
    return -1;
  }
  std::string Counter() const { return Text(20, 59, 17); }

  std::string dumpPath;
  TestSystem system;
  TestDatabaseFiles files;
  // A test that prints puts its own description and port settings here.
  PrinterDriver driver;
  std::optional<std::string> lpt[3];
};

}  // namespace bvx::test
