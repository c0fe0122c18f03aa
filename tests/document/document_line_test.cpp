/*
 * Checks two ways of preparing stored document bytes for display: decoding one line under its type
 * word, and deriving line length and column ruler from a dBASE header. Both are fed byte vectors
 * directly, so no database is opened.
 */
#include "document/document_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sample_documents.h"

namespace bvx {
namespace {

TEST(DocumentLine, DecodingForDisplay) {
  const auto bytes = [](const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
  };
  // The third argument keeps control characters when true; the last one limits the length, with -1
  // for no limit.
  EXPECT_EQ(DecodeDisplayLine(bytes("A\tB\r\n"), 0x0000, false, -1), "AB");
  EXPECT_EQ(DecodeDisplayLine(bytes("A\tB\r\n"), 0x0000, true, -1), "A\tB\r\n");
  EXPECT_EQ(DecodeDisplayLine(bytes("12345\r\n"), 0x0004, true, 3), "123");
  // A TARVO line is converted, never stripped.
  EXPECT_EQ(DecodeDisplayLine(bytes(std::string("\x00\x04" "AAAx\x01", 7)), 0x0001, false, -1), "x\x01");
  EXPECT_EQ(DecodeDisplayLine({}, 0x00C0, false, -1), "");
}

TEST(DocumentLine, DbaseLayoutFromTheStoredHeader) {
  const std::string header = test::KundenDbase().header;
  const DbaseLayout layout = ReadDbaseLayout(std::vector<uint8_t>(header.begin(), header.end()));
  EXPECT_EQ(layout.lineLength, 15);
  EXPECT_EQ(layout.ruler.size(), kRulerLength);
  EXPECT_EQ(layout.ruler.substr(0, 17), "*NAME#### ORT##  ");
  // Descriptors beyond the stored bytes do not count; a header without its
  // first 12 bytes gives none.
  const std::string cut = header.substr(0, 70);
  // 70 bytes hold the 32-byte header and one whole 32-byte field descriptor. The line length is
  // the record length plus one blank between fields: 14 + 1 - 1 = 14 here, against 14 + 2 - 1 = 15
  // for the full header with two fields.
  EXPECT_EQ(ReadDbaseLayout(std::vector<uint8_t>(cut.begin(), cut.end())).lineLength, 1 + 14 - 1);
  const DbaseLayout none = ReadDbaseLayout(std::vector<uint8_t>(5, 0));
  EXPECT_EQ(none.lineLength, -1);
  EXPECT_EQ(none.ruler, std::string(kRulerLength, ' '));
}

}  // namespace
}  // namespace bvx
