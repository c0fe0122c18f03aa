// Show contents, export and information on a database of real German
// texts: every document is exported back as its source file with its date,
// and the information screen shows what the files of the database and the
// sources imply. Runs only when BVX_CORPUS names a directory of texts
// (bench/make_german_corpus.sh makes one).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "maintenance/database_information.h"
#include "maintenance/export_texts.h"
#include "maintenance/maintenance_fixture.h"
#include "maintenance/number_field.h"
#include "maintenance/show_contents.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;

// Checks three maintenance screens against figures taken from the host files instead of from the
// program. The single test copies the corpus into QUELLE, adds the copies as one database, then
// runs contents, export and information on it in that order. The sorted name list carries through:
// it gives the expected document count, the files to compare after export and the count on the
// information screen. The byte total of the copies and the sizes of the database files give the
// remaining expected figures.
class MaintenanceCorpus : public test::MaintenanceFixture {};

TEST_F(MaintenanceCorpus, ExportGivesBackEverySourceAndTheFiguresHold) {
  const char* corpus = std::getenv("BVX_CORPUS");
  if (corpus == nullptr) GTEST_SKIP() << "BVX_CORPUS names no corpus directory";
  std::vector<std::string> names;
  uint64_t sourceBytes = 0;
  // Hidden files (a corpus maker's marks) are left out, as the picker
  // offers none.
  for (const auto& entry : fs::directory_iterator(corpus))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
      names.push_back(entry.path().filename().string());
      sourceBytes += entry.file_size();
    }
  // Directory order is unspecified, so sorting comes before the cut below; the same corpus then
  // keeps the same first 32000 names.
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  if (names.size() > 32000) names.resize(32000);

  fs::create_directory(sys.root + "/QUELLE");
  std::vector<std::string> relative;
  // Counted anew from the copies, because the first sum still includes files that the cut dropped.
  sourceBytes = 0;
  for (const auto& name : names) {
    fs::copy_file(std::string(corpus) + "/" + name, sys.root + "/QUELLE/" + name);
    sourceBytes += fs::file_size(sys.root + "/QUELLE/" + name);
    relative.push_back("QUELLE/" + name);
  }
  Add(relative, true, "Korpus");

  const test::ScreenRun contents =
      RunScreen("{END}{DUMP}{ESC}", [&](Screen& screen) { ShowContents(screen, *sys.system, kBase); });
  ASSERT_EQ(contents.dumps.size(), 1u);
  char counter[32];
  // Both numbers are the total, since End moves to the last document. For 13 texts this gives "
  // 13 /     13 ", 17 characters like the stretch compared.
  std::snprintf(counter, sizeof counter, " %6zu / %6zu ", names.size(), names.size());
  EXPECT_EQ(contents.dumps[0].Text(22, 59, 17), counter);

  fs::create_directory(sys.root + "/AUS");
  sys.system->textDir = "C:\\AUS";
  const auto start = std::chrono::steady_clock::now();
  const test::ScreenRun exported =
      RunScreen("j{ENTER}", [&](Screen& screen) { ExportTexts(screen, *sys.system, kBase); });
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(exported.waiting);
  for (const auto& name : names) {
    ASSERT_EQ(test::ReadHostFile(sys.root + "/AUS/" + name), test::ReadHostFile(sys.root + "/QUELLE/" + name))
        << name;
  }
  // The comparison above finds missing or changed files but not extra ones; the count catches
  // those.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(sys.root + "/AUS")) ++files;
  EXPECT_EQ(files, names.size());

  // The dump comes before the two n answers, so it holds the screen as first shown.
  const test::ScreenRun info =
      RunScreen("{DUMP}nn{ENTER}", [&](Screen& screen) { ShowDatabaseInformation(screen, *sys.system, kBase); });
  ASSERT_EQ(info.dumps.size(), 1u);
  const auto size = [&](const char* extension) { return fs::file_size(sys.root + "/ARCHIV." + extension); };
  uint64_t archive = 0;
  for (const char* extension : {"$DC", "$TX", "$MX", "$WX", "$WB", "$WT", "$DB", "$DN", "$DS"}) archive += size(extension);
  const test::ScreenDump& shown = info.dumps[0];
  EXPECT_EQ(shown.Text(5, 40, 10), NumberField(names.size()));
  EXPECT_EQ(shown.Text(6, 40, 10), NumberField(names.size()));  // every text is ASCII
  EXPECT_EQ(shown.Text(8, 40, 10), NumberField(size("$WX") / 11));
  EXPECT_EQ(shown.Text(9, 40, 10), NumberField(size("$WB") / 2));
  EXPECT_EQ(shown.Text(10, 40, 10), NumberField(sourceBytes));
  char percent[16];
  // Multiplying first keeps the integer division from giving 0: 450 of 1000 bytes becomes 45,
  // padded to " 45".
  std::snprintf(percent, sizeof percent, "%3llu", static_cast<unsigned long long>(size("$TX") * 100 / sourceBytes));
  EXPECT_EQ(shown.Text(11, 47, 3), percent);
  EXPECT_EQ(shown.Text(12, 40, 10), NumberField(archive));
  // Printed for the reader only; no limit is set on the export time.
  std::printf("corpus: %zu texts, %llu bytes, text store %llu %%, export %.2f s\n", names.size(),
              static_cast<unsigned long long>(sourceBytes),
              static_cast<unsigned long long>(size("$TX") * 100 / sourceBytes), seconds.count());
}

}  // namespace
}  // namespace bvx
