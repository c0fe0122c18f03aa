/*
 * Loads printer driver files through LoadPrinterDriver and checks the parsed fields, the byte
 * sequences behind the table entries and the work memory taken. DriverImage builds a file in
 * memory and Write puts it on disk as STANDARD.PRT, in the temporary directory that serves as
 * drive C for Load. A successful load changes both driver_ and work_, so the order of loads within
 * a test matters.
 */
#include "output/printer_driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/host_files.h"
#include "support/run_program.h"

namespace bvx {
namespace {

// A driver file built field by field: entries are offsets into `area`.
struct DriverImage {
  // 22 leading bytes plus 256 two-byte character entries: 22 + 2 * 256 = 534. The control entries
  // start at byte 0, two bytes per code.
  std::vector<uint8_t> fixed = std::vector<uint8_t>(534, 0);
  std::vector<uint8_t> area = {0, 0};  // offset 0: an unused empty sequence
  int declaredLength = -1;             // -1: the real length of the area

  // Appends a two-byte length, low byte first, then the bytes, and returns the offset to store in
  // a table entry. The high length byte is fixed at 0, so `bytes` must be shorter than 256.
  int Add(const std::string& bytes) {
    const int offset = static_cast<int>(area.size());
    area.push_back(static_cast<uint8_t>(bytes.size()));
    area.push_back(0);
    area.insert(area.end(), bytes.begin(), bytes.end());
    return offset;
  }
  // Low byte first; a negative value is stored in two's complement, so -4 becomes FC FF.
  void Set(size_t at, int value) {
    fixed[at] = static_cast<uint8_t>(value & 0xFF);
    fixed[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  }
  void Write(const std::string& path) const {
    // A declared length changes the header alone: the whole area is still written, so the two can
    // disagree.
    const int length = declaredLength < 0 ? static_cast<int>(area.size()) : declaredLength;
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(length & 0xFF)).put(static_cast<char>(length >> 8));
    out.write(reinterpret_cast<const char*>(fixed.data()), static_cast<std::streamsize>(fixed.size()));
    out.write(reinterpret_cast<const char*>(area.data()), static_cast<std::streamsize>(area.size()));
  }
};

class PrinterDriverLoadTest : public ::testing::Test {
 protected:
  PrinterDriverLoadTest()
      : dir_(test::MakeTempDir("prt")), host_({{'C', dir_}}, dir_), dos_(host_), memory_(640000) {
    work_ = {memory_.data(), 639000};
  }
  PrinterDriverLoad Load() { return LoadPrinterDriver(dos_, work_, driver_); }

  // Initialised in this order: host_ needs dir_, dos_ needs host_, and work_ points into memory_.
  std::string dir_;
  platform::HostFiles host_;
  Dos dos_;
  std::vector<uint8_t> memory_;
  WorkMemory work_;
  PrinterDriver driver_;
};

TEST_F(PrinterDriverLoadTest, FieldsSequencesAndTheWorkMemoryShare) {
  DriverImage image;
  image.Set(2 * LineEnd, image.Add("\r\n"));
  image.Set(2 * JobEnd, -4);  // negative: sends nothing
  const int empty = image.Add("");
  image.Set(22 + 2 * 0x84, image.Add("ae"));
  image.Set(22 + 2 * 0x81, empty);
  image.fixed[19] = 72;
  image.fixed[20] = 1;
  image.fixed[21] = 60;
  image.Write(dir_ + "/STANDARD.PRT");

  ASSERT_EQ(Load(), PrinterDriverLoad::kLoaded);
  const int length = static_cast<int>(image.area.size());
  // The area holds 2 + 4 + 2 + 4 = 12 bytes here, so the base moves up by 32 and 638968 bytes
  // remain.
  EXPECT_EQ(work_.base, memory_.data() + length + 20);
  EXPECT_EQ(work_.size, 639000 - length - 20);
  EXPECT_EQ(driver_.lineWidth, 72);
  EXPECT_EQ(driver_.port, 1);
  EXPECT_EQ(driver_.pageLength, 60);
  const auto lineEnd = driver_.ControlSequence(LineEnd);
  EXPECT_EQ(std::string(lineEnd.begin(), lineEnd.end()), "\r\n");
  EXPECT_TRUE(driver_.ControlSequence(JobEnd).empty());
  EXPECT_TRUE(driver_.ControlSequence(JobStart).empty());
  const auto umlaut = driver_.Sequence(driver_.characterTable[0x84]);
  EXPECT_EQ(std::string(umlaut.begin(), umlaut.end()), "ae");
  EXPECT_TRUE(driver_.Sequence(driver_.characterTable[0x81]).empty());
  EXPECT_EQ(driver_.characterTable['A'], 0);
}

TEST_F(PrinterDriverLoadTest, MissingAndMalformedFiles) {
  // Has to run before the first Write, while the directory has no STANDARD.PRT.
  EXPECT_EQ(Load(), PrinterDriverLoad::kNotFound);
  struct Case {
    const char* what;
    void (*damage)(DriverImage&);
  };
  // The damage is done to an area of 7 bytes. In the overrun case Add("ab") extends it to 11, so
  // index 11 - 4 = 7 is the low length byte; 9 there claims bytes 9 to 17. A negative entry is
  // refused for a character, though a control code may have one.
  const Case cases[] = {
      {"length longer than the file", [](DriverImage& d) { d.declaredLength = 40; }},
      {"length shorter than the file", [](DriverImage& d) { d.declaredLength = 1; }},
      {"control entry past the area", [](DriverImage& d) { d.Set(2 * PageFeed, 500); }},
      {"sequence running out of the area",
       [](DriverImage& d) { d.Set(2 * LineEnd, d.Add("ab")); d.area[d.area.size() - 4] = 9; }},
      {"negative character entry", [](DriverImage& d) { d.Set(22 + 2 * 'x', -2); }},
  };
  for (const Case& c : cases) {
    DriverImage image;
    image.Add("xyz");
    c.damage(image);
    image.Write(dir_ + "/STANDARD.PRT");
    const WorkMemory before = work_;
    EXPECT_EQ(Load(), PrinterDriverLoad::kMalformed) << c.what;
    EXPECT_EQ(work_.base, before.base) << c.what;
  }
  std::ofstream(dir_ + "/STANDARD.PRT", std::ios::binary) << "\x01";
  EXPECT_EQ(Load(), PrinterDriverLoad::kMalformed) << "shorter than the fixed block";
}

TEST_F(PrinterDriverLoadTest, TheDemoDriverIsTheGeneratedOneAndSendsUtf8) {
  test::WriteStandardPrt(dir_);
  EXPECT_EQ(test::ReadFile(dir_ + "/STANDARD.PRT"), test::ReadFile(std::string(BVX_SOURCE_DIR) + "/demo/STANDARD.PRT"))
      << "demo/STANDARD.PRT is out of date: rebuild it with make_standard_prt";
  ASSERT_EQ(Load(), PrinterDriverLoad::kLoaded);
  EXPECT_EQ(driver_.lineWidth, 80);
  EXPECT_EQ(driver_.pageLength, 66);
  EXPECT_EQ(driver_.port, 0);
  const auto feed = driver_.ControlSequence(PageFeed);
  const auto end = driver_.ControlSequence(LineEnd);
  EXPECT_EQ(std::string(feed.begin(), feed.end()), "\f");
  EXPECT_EQ(std::string(end.begin(), end.end()), "\n");
  for (ControlCode code : {JobStart, JobEnd, EmphasisOn, EmphasisOff, MarkOn, MarkOff})
    EXPECT_TRUE(driver_.ControlSequence(code).empty()) << code;
  const auto box = driver_.Sequence(driver_.characterTable[0xC9]);
  EXPECT_EQ(std::string(box.begin(), box.end()), "╔");
  const auto sharp = driver_.Sequence(driver_.characterTable[0xE1]);
  EXPECT_EQ(std::string(sharp.begin(), sharp.end()), "ß");
  // Entry 0 means the character has no sequence of its own in the driver.
  EXPECT_EQ(driver_.characterTable['a'], 0);
}

}  // namespace
}  // namespace bvx
