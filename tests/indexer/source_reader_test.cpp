/*
 * Writes files of the four kinds to a temporary drive and checks what SourceReader makes of them:
 * header, lines and tail. Read takes each file through the whole path, from kind detection over a
 * ByteReader to the header, the lines and the bytes behind the text. Builder functions lay out
 * TARVO, Word and dBase files byte by byte, so that the tests can also cut or alter them. The last
 * test counts disk reads, since detection and reading share one buffer.
 */
#include "indexer/source_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/file_handle.h"
#include "indexer/kind_detection.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// What one pass over a file yielded. When the header is refused no line is read, so last still
// holds its initial kEnd and says nothing about the file.
struct ReadResultSet {
  DetectedKind kind;
  HeaderStatus header = HeaderStatus::kOk;
  Bytes storedHeader;
  std::vector<Bytes> lines;
  LineStatus last = LineStatus::kEnd;
  Bytes tail;
  uint32_t records = 0;
};

class SourceReaderTest : public testing::Test {
 protected:
  // The name matters as well as the content, because dBase is recognised by its extension too.
  // Header, lines and tail must be asked for in this order, as each continues where the one before
  // stopped.
  ReadResultSet Read(const Bytes& content, const std::string& name = "DOC.TXT") {
    drive.Put(name, content);
    ReadResultSet r;
    FileHandle file(drive.dos);
    EXPECT_TRUE(file.Open(name, kOpenRead).ok());
    ByteReader bytes(drive.dos, file.Get());
    EXPECT_TRUE(DetectKind(bytes, "C:\\" + name, r.kind).ok());
    // There is no seek after detection: the stored headers expected below include the first bytes,
    // so DetectKind has to leave the reader at the start.
    SourceReader reader(bytes, r.kind.kind);
    r.header = reader.ReadHeader();
    // Taken before the early return, so a refused document still shows how much of its header was
    // read.
    r.storedHeader = reader.StoredHeader();
    r.records = reader.RecordCount();
    if (r.header != HeaderStatus::kOk) return r;
    for (;;) {
      r.last = reader.NextLine();
      if (r.last != LineStatus::kLine) break;
      r.lines.emplace_back(reader.Line().begin(), reader.Line().end());
    }
    // The tail comes in pieces of at most 100 bytes, and a result of 0 ends it.
    uint8_t chunk[100];
    while (uint32_t got = reader.ReadTail(chunk, sizeof chunk)) r.tail.insert(r.tail.end(), chunk, chunk + got);
    return r;
  }

  test::TempDrive drive{"reader"};
};

// ---------------------------------------------------------------- ASCII

TEST_F(SourceReaderTest, AsciiLineEnds) {
  // The number of lines is the number of line feeds plus one: "a\nb\n\n" has three line feeds and
  // gives four lines, the last one empty. Line ends stay part of their lines.
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {""}},                                   // an empty file: one empty line
      {"eins\r\nzwei", {"eins\r\n", "zwei"}},      // last line without line end
      {"eins\r\nzwei\r\n", {"eins\r\n", "zwei\r\n", ""}},  // with one: an extra empty line
      {"a\nb\n\n", {"a\n", "b\n", "\n", ""}},
  };
  for (const Case& c : cases) {
    ReadResultSet r = Read(B(c.content));
    EXPECT_EQ(r.kind.kind, kKindAscii);
    std::vector<std::string> got;
    for (const Bytes& line : r.lines) got.emplace_back(line.begin(), line.end());
    EXPECT_EQ(got, c.lines) << c.content;
    EXPECT_EQ(r.last, LineStatus::kEnd);
  }
}

TEST_F(SourceReaderTest, AsciiLinesAcrossBufferRefillsOfAnyLength) {
  std::string content;
  for (int i = 0; i < 5; ++i) content += std::string(4094, static_cast<char>('a' + i)) + "\r\n";  // 4096 bytes each
  ReadResultSet ok = Read(B(content));
  // Five lines with line ends and the empty one after the last. The 20480 bytes place line ends
  // around the edges of the buffer.
  ASSERT_EQ(ok.lines.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ok.lines[i], B(std::string(4094, static_cast<char>('a' + i)) + "\r\n"));

  // Longer lines are read whole.
  ReadResultSet longer = Read(B("kurz\n" + std::string(20000, 'x') + "y\n"));
  ASSERT_EQ(longer.lines.size(), 3u);
  EXPECT_EQ(longer.lines[1], B(std::string(20000, 'x') + "y\n"));
  EXPECT_EQ(longer.last, LineStatus::kEnd);

  // Without a line end there is no extra empty line, even though the length is a round 4096.
  ReadResultSet exact = Read(B(std::string(4096, 'x')));  // 4096 bytes, the file ends
  ASSERT_EQ(exact.lines.size(), 1u);
  EXPECT_EQ(exact.last, LineStatus::kEnd);
}

// ---------------------------------------------------------------- TARVO

Bytes TarvoHeader(const std::string& version) {
  Bytes h = B("TVX");
  h.insert(h.end(), {1, 2, 'a', 'b', 'c', 'd'});                       // tag 1: 2 pairs
  // The first count is 1 and is followed by its pair, the other seven are zero.
  h.insert(h.end(), {2, 1, 'x', 'y', 0, 0, 0, 0, 0, 0, 0});            // tag 2: eight counts
  // The version has to come before tag 4, whose length depends on it.
  h.push_back(8);                                                      // tag 8: version
  Bytes v = B(version);
  v.resize(6, 0);
  h.insert(h.end(), v.begin(), v.end());
  h.push_back(4);                                                      // tag 4: 19 or 29 bytes
  // Compared as text, which works because the versions have the same layout: " 2.10 " gives 29
  // bytes and " 1.90 " gives 19.
  h.insert(h.end(), version >= " 2.05 " ? 29 : 19, 0x44);
  h.insert(h.end(), {7, 3, 'p', 'q', 'r'});                            // tag 7: n bytes
  h.push_back(9);                                                      // ignored tag
  h.push_back(5);                                                      // tag 5: 103 bytes
  h.insert(h.end(), 103, 0x55);
  h.push_back(0);                                                      // end
  return h;
}

// The length stands high byte first and counts the three bytes after it but not itself. Eleven
// characters give 14, stored as 00 0E, and a line of 16 bytes in all.
Bytes TarvoLine(const std::string& text) {
  Bytes line = {static_cast<uint8_t>((text.size() + 3) >> 8), static_cast<uint8_t>(text.size() + 3), 1, 2, 3};
  line.reserve(line.size() + text.size());
  line.insert(line.end(), text.begin(), text.end());
  return line;
}

TEST_F(SourceReaderTest, TarvoHeaderRecordsAndLines) {
  for (const std::string version : {" 2.05 ", " 2.10 ", " 1.90 "}) {
    Bytes header = TarvoHeader(version);
    Bytes file = header;
    // Enough lines to pass several buffer refills: the line check before
    // the first line reads ahead and must come back to the first line.
    std::vector<Bytes> lines = {TarvoLine("Erste Zeile"), TarvoLine("")};
    for (int i = 0; i < 12; ++i) lines.push_back(TarvoLine(std::string(1000 + i, static_cast<char>('a' + i))));
    for (const Bytes& line : lines) file.insert(file.end(), line.begin(), line.end());
    // FF FF in place of a length ends the lines, so the bytes of "rest" must not appear as one.
    file.insert(file.end(), {0xFF, 0xFF, 'r', 'e', 's', 't'});
    ReadResultSet r = Read(file, "BRIEF.TVX");
    EXPECT_EQ(r.kind.kind, kKindTarvo);
    EXPECT_EQ(r.kind.typeWord, 0x0001);
    ASSERT_EQ(r.header, HeaderStatus::kOk);
    EXPECT_EQ(r.storedHeader, header) << version;
    EXPECT_EQ(r.lines, lines) << version;
  }
}

TEST_F(SourceReaderTest, TarvoRefusalsAndCutFiles) {
  Bytes password = B("TVX");
  // An empty tag 1 comes first, then tag 6, which marks the document as protected by a password.
  password.insert(password.end(), {1, 0, 6, 0});
  EXPECT_EQ(Read(password, "P.TVX").header, HeaderStatus::kPassword);

  // The file ends inside its header: the header ends there, no lines.
  Bytes cut = B("TVX");
  // Tag 5 announces 103 bytes but three follow. What was there is kept as the header.
  cut.insert(cut.end(), {5, 1, 2, 3});
  ReadResultSet r = Read(cut, "C.TVX");
  EXPECT_EQ(r.header, HeaderStatus::kOk);
  EXPECT_EQ(r.storedHeader, cut);
  EXPECT_TRUE(r.lines.empty());

  // A line that no line record can hold refuses the document before any line.
  Bytes tooLong = B("TVX");
  tooLong.push_back(0);
  Bytes fine = TarvoLine("ok");
  tooLong.insert(tooLong.end(), fine.begin(), fine.end());
  // Five bytes are added to the text, so this line is four bytes over the limit. The good line
  // before it shows that the check covers the lines ahead and not just the first.
  Bytes huge = TarvoLine(std::string(SourceReader::kMaxTarvoLine - 1, 'x'));
  tooLong.insert(tooLong.end(), huge.begin(), huge.end());
  EXPECT_EQ(Read(tooLong, "L.TVX").header, HeaderStatus::kLineTooLong);

  // The longest line that fits is read whole.
  Bytes longest = B("TVX");
  longest.push_back(0);
  Bytes fits = TarvoLine(std::string(SourceReader::kMaxTarvoLine - 5, 'y'));
  longest.insert(longest.end(), fits.begin(), fits.end());
  ReadResultSet lr = Read(longest, "M.TVX");
  ASSERT_EQ(lr.lines.size(), 1u);
  EXPECT_EQ(lr.lines[0].size(), SourceReader::kMaxTarvoLine);

  // The file ends inside a line: what is there is the last line.
  Bytes shortLine = B("TVX");
  // The first zero ends the header. The length says 20 but four bytes follow, and the line is
  // returned with its length bytes unchanged.
  shortLine.insert(shortLine.end(), {0, 0, 20, 1, 2, 3, 'a'});
  ReadResultSet sr = Read(shortLine, "S.TVX");
  ASSERT_EQ(sr.lines.size(), 1u);
  EXPECT_EQ(sr.lines[0], (Bytes{0, 20, 1, 2, 3, 'a'}));
}

// ----------------------------------------------------------------- Word

Bytes WordFile(const std::string& text, const Bytes& tail, int32_t textEndAdjust = 0) {
  Bytes file(128, 0);
  file.reserve(file.size() + text.size() + tail.size());
  file[0] = 0x31;
  file[1] = 0xBE;
  uint32_t end = static_cast<uint32_t>(128 + text.size() + textEndAdjust);
  for (int i = 0; i < 4; ++i) file[14 + i] = static_cast<uint8_t>(end >> (8 * i));
  file.insert(file.end(), text.begin(), text.end());
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

TEST_F(SourceReaderTest, WordParagraphBrokenAtTheLastBlank) {
  // Twenty copies of five bytes. The last blank among the first 78 bytes is byte 75, so the first
  // line ends there and 25 bytes are left for the second.
  std::string paragraph;
  while (paragraph.size() < 100) paragraph += "wort ";
  paragraph.resize(100);
  Bytes tail = {1, 2, 3, 0xA8, 0};
  ReadResultSet r = Read(WordFile(paragraph, tail), "BRIEF.DOC");
  EXPECT_EQ(r.kind.kind, kKindWord);
  EXPECT_EQ(r.storedHeader.size(), 128u);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].back(), ' ');
  EXPECT_LE(r.lines[0].size(), 78u);
  // Joined again the lines must give the paragraph: the blank at the break belongs to the first
  // line and is neither dropped nor doubled.
  Bytes joined = r.lines[0];
  joined.insert(joined.end(), r.lines[1].begin(), r.lines[1].end());
  EXPECT_EQ(joined, B(paragraph));
  EXPECT_EQ(r.tail, tail);
}

TEST_F(SourceReaderTest, WordLinesWithoutBlanksLineFeedsAndShortHeaders) {
  // With no blank to break at, the cut falls after 78 bytes, and the remaining 22 keep their line
  // feed.
  std::string noBlank(100, 'x');
  ReadResultSet whole = Read(WordFile(noBlank + "\nEnde", {}), "A.DOC");
  ASSERT_EQ(whole.lines.size(), 3u);
  EXPECT_EQ(whole.lines[0], B(std::string(78, 'x')));
  EXPECT_EQ(whole.lines[1], B(std::string(22, 'x') + "\n"));
  EXPECT_EQ(whole.lines[2], B("Ende"));

  // A blank only at the first byte does not count.
  ReadResultSet first = Read(WordFile(" " + std::string(99, 'z'), {}), "B.DOC");
  EXPECT_EQ(first.lines[0].size(), 78u);

  // The text end lies before offset 128: no lines, the rest is the tail.
  ReadResultSet none = Read(WordFile("Text", {9, 9}, -10), "C.DOC");
  EXPECT_TRUE(none.lines.empty());
  EXPECT_EQ(none.tail, (Bytes{'T', 'e', 'x', 't', 9, 9}));
}

// ---------------------------------------------------------------- dBase

Bytes DbaseFile(const std::vector<uint8_t>& fieldLengths, const std::vector<std::string>& records) {
  uint32_t recordLength = 1;
  for (uint8_t l : fieldLengths) recordLength += l;
  uint32_t headerLength = 32 + 32 * static_cast<uint32_t>(fieldLengths.size()) + 1;
  Bytes file(32, 0);
  file[0] = 0x83;
  uint32_t count = static_cast<uint32_t>(records.size());
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(count >> (8 * i));
  file[8] = static_cast<uint8_t>(headerLength);
  file[9] = static_cast<uint8_t>(headerLength >> 8);
  file[10] = static_cast<uint8_t>(recordLength);
  file[11] = static_cast<uint8_t>(recordLength >> 8);
  for (uint8_t l : fieldLengths) {
    Bytes descriptor(32, 0);
    // Name, field type and length are the parts of the 32-byte descriptor that are filled in; the
    // rest stays zero.
    descriptor[0] = 'F';
    descriptor[11] = 'C';
    descriptor[16] = l;
    file.insert(file.end(), descriptor.begin(), descriptor.end());
  }
  file.push_back(0x0D);
  for (const std::string& r : records) file.insert(file.end(), r.begin(), r.end());
  file.push_back(0x1A);
  return file;
}

TEST_F(SourceReaderTest, DbaseRecordsBecomeLines) {
  Bytes file = DbaseFile({3, 4}, {" abcdefg", "*xyzuvwq"});
  ReadResultSet r = Read(file, "BRIEF.DBF");
  EXPECT_EQ(r.kind.kind, kKindDbase);
  ASSERT_EQ(r.header, HeaderStatus::kOk);
  EXPECT_EQ(r.records, 2u);
  EXPECT_EQ(r.storedHeader, Bytes(file.begin(), file.begin() + 32 + 64 + 1));
  // The deletion mark stays at the front and a blank separates the fields, so 8 record bytes
  // become a line of 9.
  EXPECT_EQ(r.lines, (std::vector<Bytes>{B(" abc defg"), B("*xyz uvwq")}));  // deleted record included

  EXPECT_EQ(Read(file, "BRIEF.DAT").kind.kind, kKindAscii);
  EXPECT_EQ(Read(DbaseFile({3}, {}), "LEER.DBF").header, HeaderStatus::kEmpty);
}

TEST_F(SourceReaderTest, DbaseHeaderLongerThanOneBuffer) {
  // The record length of 301 also needs its high byte, unlike in the smaller files.
  std::vector<uint8_t> fields(300, 1);  // 300 descriptors: 9633 header bytes
  std::string record = " " + std::string(300, 'k');
  ReadResultSet r = Read(DbaseFile(fields, {record}), "WIDE.DBF");
  ASSERT_EQ(r.header, HeaderStatus::kOk);
  EXPECT_EQ(r.storedHeader.size(), 32u + 300 * 32 + 1);
  ASSERT_EQ(r.lines.size(), 1u);
  // The first blank is the deletion mark, the other 299 separate the fields.
  std::string expected = " k";
  for (int i = 1; i < 300; ++i) expected += " k";
  EXPECT_EQ(r.lines[0], B(expected));
}

TEST_F(SourceReaderTest, DamagedDbaseHeaders) {
  Bytes shortHeader = DbaseFile({3}, {" abc"});
  shortHeader[8] = 10;  // header length below 32
  shortHeader[9] = 0;
  EXPECT_EQ(Read(shortHeader, "A.DBF").header, HeaderStatus::kUnreadable);

  Bytes cut = DbaseFile({3}, {" abc"});
  // The 32 bytes of the file header are complete, but just 8 of the first descriptor follow.
  cut.resize(40);  // the file ends inside the descriptors
  EXPECT_EQ(Read(cut, "B.DBF").header, HeaderStatus::kUnreadable);

  // A field reaching past the record is cut at the record's end.
  Bytes wide = DbaseFile({3, 4}, {" abcdefg"});
  // The mark and the first field take four bytes, so two are left for the second: "de". The count
  // of one record keeps the remaining "fg" from being read as another.
  wide[10] = 6;  // record length 6 instead of 8
  ReadResultSet r = Read(wide, "C.DBF");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], B(" abc de"));
}

// The detection only looks at the first bytes, and a second pass over a
// file that fits the buffer reads nothing from the disk again; a larger
// file is read anew.
TEST_F(SourceReaderTest, DetectionAndASecondPassReadTheDiskOnceForAFileInTheBuffer) {
  const struct {
    size_t size;
    uint64_t reads;  // of the file, for the detection and both passes
  } cases[] = {{5, 1}, {ByteReader::kBufferSize - 1, 1}, {ByteReader::kBufferSize + 1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Bytes content;
    while (content.size() < c.size) content.push_back(content.size() % 40 == 39 ? '\n' : 'a');
    content[0] = 'H';
    drive.Put("X.TXT", content);
    // A line feed closes each 40 bytes, so this rounds up to include an unfinished last line: 5
    // bytes give (5 + 39) / 40 = 1.
    const size_t lines = (c.size + 39) / 40;
    FileHandle file(drive.dos);
    ASSERT_TRUE(file.Open("X.TXT", kOpenRead).ok());
    // Reset after opening, so that nothing done while writing or opening the file is counted.
    drive.faults.ResetCounts();
    ByteReader bytes(drive.dos, file.Get());
    DetectedKind kind;
    ASSERT_TRUE(DetectKind(bytes, "C:\\X.TXT", kind).ok());
    EXPECT_EQ(kind.kind, kKindAscii);
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(bytes.SeekTo(0).ok());
      // Each pass has a new SourceReader over the same ByteReader; the buffer belongs to the
      // latter and has to survive the seek to 0.
      SourceReader reader(bytes, kind.kind);
      ASSERT_EQ(reader.ReadHeader(), HeaderStatus::kOk);
      ASSERT_EQ(reader.NextLine(), LineStatus::kLine);
      EXPECT_EQ(reader.Line()[0], 'H');
      size_t read = 1;
      while (reader.NextLine() == LineStatus::kLine) ++read;
      // A size divisible by 40 ends in a line feed, which adds the empty last line.
      EXPECT_EQ(read, lines + (c.size % 40 == 0 ? 1 : 0));
    }
    EXPECT_EQ(drive.faults.Count(test::FileOp::kRead), c.reads);
  }
}

}  // namespace
}  // namespace bvx
