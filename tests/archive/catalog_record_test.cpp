/*
 * Pins down the bytes of a catalogue record and the texts derived for it. The record tests encode
 * a sample, compare it with literal bytes at fixed offsets and decode it again, so an error made
 * alike in both directions still shows. Further cases cover texts too long for their field or
 * lacking a terminator, and the remaining tests check the packed date and time, default titles,
 * file names taken from paths and the names of the document kinds.
 */
#include "archive/catalog_record.h"

#include <gtest/gtest.h>

#include "archive/document_kind.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

// Values such as 0x01020304 have four different bytes, so a wrong byte order or a shifted field
// cannot go unnoticed.
CatalogRecord Sample() {
  CatalogRecord r;
  r.typeWord = kTypeWord;
  r.lineCount = 0x01020304;
  r.firstLineOffset = 0x11121314;
  r.dataOffset = 0x21222324;
  r.headerLength = 128;
  // A negative count checks the sign: it is stored as FE FF and must come back as -2.
  r.indexEntries = -2;
  r.indexOffset = 0x31323334;
  r.fileTime = 0x4142;
  r.fileDate = 0x5152;
  r.fileSize = 0x61626364;
  r.stretchLength = 0x71727374;
  r.fileName = "BRIEF.DOC";
  r.title = "Ein Titel";
  return r;
}

TEST(CatalogRecord, EveryFieldAtItsOffset) {
  const CatalogBytes b = EncodeCatalogRecord(Sample());
  const struct {
    size_t offset;
    std::vector<uint8_t> bytes;
  } fields[] = {
      {0, {0xC3, 0x00}},
      {2, {0x04, 0x03, 0x02, 0x01}},
      {6, {0x14, 0x13, 0x12, 0x11}},
      {10, {0x24, 0x23, 0x22, 0x21}},
      {14, {0x80, 0x00}},
      {16, {0xFE, 0xFF}},
      {18, {0x34, 0x33, 0x32, 0x31}},
      {22, {0x42, 0x41}},
      {24, {0x52, 0x51}},
      {26, {0x64, 0x63, 0x62, 0x61}},
      {30, {0x74, 0x73, 0x72, 0x71}},
      {34, {'B', 'R', 'I', 'E', 'F', '.', 'D', 'O', 'C', 0}},
      {49, {'E', 'i', 'n', ' ', 'T', 'i', 't', 'e', 'l', 0}},
  };
  for (const auto& f : fields) {
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + f.offset, b.begin() + f.offset + f.bytes.size()), f.bytes)
        << "offset " << f.offset;
  }
  // Everything behind the texts stays zero.
  for (size_t i = 34 + 10; i < 49; ++i) EXPECT_EQ(b[i], 0) << i;
  // The name field covers bytes 34 to 48 and the title field bytes 49 to 128. Each text here has 9
  // characters and a NUL, hence the 10 bytes skipped.
  for (size_t i = 49 + 10; i < 129; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(DecodeCatalogRecord(b.data()), Sample());
  // Decoding without the title must leave it empty and still fill the other fields.
  CatalogRecord untitled = Sample();
  untitled.title.clear();
  EXPECT_EQ(DecodeCatalogRecordWithoutTitle(b.data()), untitled);
}

TEST(CatalogRecord, OverlongTextsAreCutAndStayTerminated) {
  CatalogRecord r = Sample();
  r.fileName = std::string(20, 'N');
  r.title = std::string(100, 'T');
  const CatalogBytes b = EncodeCatalogRecord(r);
  // The last byte of each field is kept for the NUL: 20 characters are cut to 14 in the 15-byte
  // name field, 100 to 79 in the 80-byte title field.
  EXPECT_EQ(b[34 + 14], 0);
  EXPECT_EQ(b[128], 0);
  const CatalogRecord back = DecodeCatalogRecord(b.data());
  EXPECT_EQ(back.fileName, std::string(14, 'N'));
  EXPECT_EQ(back.title, std::string(79, 'T'));
}

TEST(CatalogRecord, UnterminatedTextsEndAtTheirField) {
  CatalogBytes b{};
  for (size_t i = 34; i < 129; ++i) b[i] = 'x';
  const CatalogRecord r = DecodeCatalogRecord(b.data());
  // Without a NUL the whole field counts, one character more than the encoder would store. The
  // name must stop at byte 48 although the title goes on with the same letter.
  EXPECT_EQ(r.fileName.size(), 15u);
  EXPECT_EQ(r.title.size(), 80u);
}

TEST(CatalogRecord, DateTimeIsTimeLowDateHigh) {
  CatalogRecord r;
  r.fileTime = 0x1234;
  r.fileDate = 0xABCD;
  // With the date in the high word, comparing two values as numbers puts them in order of time.
  EXPECT_EQ(r.DateTime(), 0xABCD1234u);
}

TEST(DefaultTitle, NameDateAndComment) {
  // The DOS date format: years since 1980 from bit 9, the month from bit 5, the day below. 5120 +
  // 96 + 5 gives 5221.
  const uint16_t march5th1990 = (10 << 9) | (3 << 5) | 5;
  const struct {
    const char* name;
    const char* comment;
    std::string title;
  } cases[] = {
      {"BRIEF.TXT", "Akte 7", "BRIEF.TXT" + std::string(11, ' ') + "(05.03.1990)   Akte 7"},
      {"A", "", "A" + std::string(19, ' ') + "(05.03.1990)"},
      {"X.TXT", "", "X.TXT" + std::string(15, ' ') + "(05.03.1990)"},
  };
  // The date starts at column 20 whatever the length of the name: 9 characters and 11 blanks, or 1
  // and 19. An empty comment leaves no blanks behind the date.
  for (const auto& c : cases) EXPECT_EQ(DefaultTitle(c.name, march5th1990, c.comment), c.title);
  // The comment follows 20 columns of name, 12 of date and 3 blanks, so 60 more characters make 95
  // and the title has to be cut.
  const std::string title = DefaultTitle("B.TXT", march5th1990, std::string(60, 'k'));
  EXPECT_EQ(title.size(), kMaxTitleLength);
  EXPECT_EQ(title.substr(kCommentColumn, 3), "kkk");
}

TEST(FileNameOfPath, LastComponentOfAtMostTwelve) {
  EXPECT_EQ(FileNameOfPath("C:\\TEXTE\\BRIEF.TXT"), "BRIEF.TXT");
  EXPECT_EQ(FileNameOfPath("D:NOTIZ"), "NOTIZ");
  EXPECT_EQ(FileNameOfPath("a/b/c.txt"), "c.txt");
  // 14 letters are cut to 12, the length of an 8.3 name with its full stop.
  EXPECT_EQ(FileNameOfPath("ABCDEFGHIJKLMN"), "ABCDEFGHIJKL");
}

TEST(KindName, ListNames) {
  EXPECT_EQ(KindName(0), "ASCII");
  EXPECT_EQ(KindName(1), "TARVO");
  EXPECT_EQ(KindName(2), "dBASE");
  // Padded to five characters like the other names; kinds 2 and 4 share one name.
  EXPECT_EQ(KindName(3), "WORD ");
  EXPECT_EQ(KindName(4), "dBASE");
}

}  // namespace
}  // namespace bvx
