#include "archive/file_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "support/temp_drive.h"

namespace bvx {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// 0, 1, 2, ... 255, 0, 1, ...: every offset can be told from its byte.
Bytes Pattern(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

class FileStreamTest : public testing::Test {
 protected:
  int Open(const std::string& name) { return drive.dos.Open("C:\\" + name, kOpenReadWrite); }
  test::TempDrive drive;
};

TEST_F(FileStreamTest, WriterStoresLittleEndianFieldsFromItsPositionThroughASmallBuffer) {
  drive.Put("F.DAT", Text("ABCDEFGHIJKLMNOP"));
  const int handle = Open("F.DAT");
  FileWriter writer(drive.dos, handle, 2, 4);
  writer.Write("xy", 2);
  writer.WriteLe16(0x0102);
  writer.WriteLe32(0x03040506);
  EXPECT_EQ(writer.position(), 10u);
  writer.Seek(14);
  writer.Write("z", 1);
  EXPECT_TRUE(writer.Flush().ok());
  drive.dos.Close(handle);
  EXPECT_EQ(drive.Bytes("F.DAT"), (Bytes{'A', 'B', 'x', 'y', 2, 1, 6, 5, 4, 3, 'K', 'L', 'M', 'N', 'z', 'P'}));
}

// A writer of a page or more ends its writes on the file's page
// boundaries, whatever it starts at: every byte still lands once, in place.
TEST_F(FileStreamTest, WriterStoresEveryByteWhereverItsBufferIsCut) {
  const Bytes data = Pattern(100000);
  for (const uint32_t start : {0u, 1u, 4095u, 4096u, 5000u}) {
    for (const size_t buffer : {size_t{4096}, size_t{31900}, kStreamBufferSize}) {
      SCOPED_TRACE("start " + std::to_string(start) + ", buffer " + std::to_string(buffer));
      drive.Put("F.DAT", Bytes(start, 'A'));
      const int handle = Open("F.DAT");
      FileWriter writer(drive.dos, handle, start, buffer);
      for (size_t at = 0; at < 30000; at += 7) writer.Write(&data[at], 7);
      writer.Write(&data[30002], data.size() - 30002);
      EXPECT_EQ(writer.position(), start + data.size());
      EXPECT_TRUE(writer.Flush().ok());
      drive.dos.Close(handle);
      Bytes expected(start, 'A');
      expected.insert(expected.end(), data.begin(), data.end());
      EXPECT_EQ(drive.Bytes("F.DAT"), expected);
    }
  }
}

// Compaction in place reads ahead of where it writes through one handle:
// each side keeps its own position.
TEST_F(FileStreamTest, ReaderAndWriterShareAHandle) {
  drive.Put("F.DAT", Pattern(100));
  const int handle = Open("F.DAT");
  FileReader reader(drive.dos, handle, 50, 8);
  FileWriter writer(drive.dos, handle, 0, 8);
  for (int i = 0; i < 50; ++i) {
    uint8_t byte = 0;
    ASSERT_EQ(reader.Read(&byte, 1), 1u);
    writer.Write(&byte, 1);
  }
  EXPECT_TRUE(writer.Flush().ok());
  drive.dos.Close(handle);
  Bytes expected = Pattern(100);
  std::copy(expected.begin() + 50, expected.end(), expected.begin());
  EXPECT_EQ(drive.Bytes("F.DAT"), expected);
}

TEST_F(FileStreamTest, WriterKeepsItsFirstFailureAndWritesNothingAfterIt) {
  struct Case {
    const char* what;
    bool diskFull;  // else the handle is gone
    Status expected;
  };
  for (const Case& c : {Case{"a full disk (short write)", true, Status::WriteFailed(0)},
                        Case{"a handle closed under it", false, Status::WriteFailed(kDosInvalidHandle)}}) {
    SCOPED_TRACE(c.what);
    test::TempDrive fresh;
    const int handle = fresh.dos.Create("C:\\F.DAT");
    ASSERT_GE(handle, 0);
    FileWriter writer(fresh.dos, handle, 0, 4);
    writer.Write("abcd", 4);  // the buffer fills: written at once
    ASSERT_TRUE(writer.status().ok());
    {
      std::optional<test::FileSizeLimit> limit;
      if (c.diskFull) limit.emplace(fresh.faults, 6);
      else fresh.dos.Close(handle);
      writer.Write("efgh", 4);
      EXPECT_EQ(writer.status(), c.expected);
    }
    // Later data, even after the disk has room again, is dropped: the
    // file holds what was written before the failure and no more.
    writer.Write("ijkl", 4);
    writer.Seek(0);
    writer.Write("m", 1);
    EXPECT_EQ(writer.Flush(), c.expected);
    if (c.diskFull) fresh.dos.Close(handle);
    EXPECT_EQ(fresh.Bytes("F.DAT"), c.diskFull ? Text("abcdef") : Text("abcd"));
  }
}

TEST_F(FileStreamTest, ReaderWalksForwardAndBackAcrossItsBuffer) {
  drive.Put("F.DAT", Pattern(10000));
  const int handle = Open("F.DAT");
  FileReader reader(drive.dos, handle, 0, 4096 + 100);
  const Bytes pattern = Pattern(10000);
  for (const uint32_t at : {0u, 4000u, 9990u, 5000u, 100u, 4195u}) {
    SCOPED_TRACE(at);
    reader.Seek(at);
    Bytes got(200);
    const size_t n = reader.Read(got.data(), got.size());
    const size_t expected = std::min<size_t>(200, 10000 - at);
    ASSERT_EQ(n, expected);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(n), pattern.begin() + at));
    EXPECT_EQ(reader.position(), at + n);
  }
  EXPECT_TRUE(reader.status().ok());
  drive.dos.Close(handle);
}

// A view is the bytes at the position, from the buffer or after filling
// it from there; where the bytes cannot be one view the position stays.
TEST_F(FileStreamTest, ReaderViewsBytesInPlace) {
  drive.Put("F.DAT", Pattern(1000));
  const int handle = Open("F.DAT");
  FileReader reader(drive.dos, handle, 0, 100);
  struct Case {
    uint32_t at;
    size_t n;
    bool viewed;
  } cases[] = {
      {0, 10, true},      // fills the buffer
      {10, 90, true},     // the rest of it
      {95, 20, true},     // across its end: filled again from 95
      {40, 10, true},     // before it
      {990, 10, true},    // the last bytes
      {995, 10, false},   // beyond the end
      {0, 101, false},    // longer than the buffer
  };
  const Bytes pattern = Pattern(1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + "+" + std::to_string(c.n));
    reader.Seek(c.at);
    const uint8_t* view = reader.View(c.n);
    ASSERT_EQ(view != nullptr, c.viewed);
    if (view != nullptr) {
      EXPECT_TRUE(std::equal(view, view + c.n, pattern.begin() + c.at));
    }
    EXPECT_EQ(reader.position(), c.viewed ? c.at + c.n : c.at);
  }
  EXPECT_TRUE(reader.status().ok());
  drive.dos.Close(handle);
}

TEST_F(FileStreamTest, ReaderReportsAFailedRead) {
  drive.Put("F.DAT", Pattern(10));
  const int handle = Open("F.DAT");
  FileReader reader(drive.dos, handle);
  drive.dos.Close(handle);
  uint8_t byte = 0;
  EXPECT_EQ(reader.Read(&byte, 1), 0u);
  EXPECT_EQ(reader.status(), Status::ReadFailed(kDosInvalidHandle));
}

}  // namespace
}  // namespace bvx
