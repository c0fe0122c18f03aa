/*
 * Checks how the first bytes of a file and its path decide the document kind, and which type word
 * and log text belong to a kind.
 */
#include "indexer/kind_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bvx {
namespace {

struct KindCase {
  std::vector<uint8_t> first;
  const char* path;
  int kind;
};

// The signature TVX wins over the extension, while a dBase mark (0x83 or 0x03) counts only
// together with .DBF. A signature cut short, such as one byte of Word's two, falls back to ASCII.
// For the empty case data() may be null, with a length of 0.
TEST(KindDetection, DetectionInItsOrder) {
  const std::vector<KindCase> cases = {
      {{'T', 'V', 'X'}, "C:\\A\\BRIEF.DBF", kKindTarvo},
      {{0x83, 0x5F, 0x01}, "C:\\A\\BRIEF.DBF", kKindDbase},
      {{0x83, 0x5F, 0x01}, "C:\\A\\BRIEF.DAT", kKindAscii},
      {{0x03, 0x5F, 0x01}, "BRIEF.DBF", kKindDbase},
      {{0x84, 0x5F, 0x01}, "BRIEF.DBF", kKindAscii},
      {{0x83, 0x5F, 0x01}, "BRIEF.dbf", kKindAscii},  // the picker supplies upper case
      {{0x31, 0xBE, 0x00}, "BRIEF.DOC", kKindWord},
      {{0x31, 0xBE}, "X", kKindWord},
      {{0x31}, "X", kKindAscii},
      {{}, "LEER.TXT", kKindAscii},
      {{'T', 'V'}, "X", kKindAscii},
  };
  for (const KindCase& c : cases)
    EXPECT_EQ(KindOf(c.first.data(), static_cast<uint32_t>(c.first.size()), c.path).kind, c.kind) << c.path;
}

TEST(KindDetection, TypeWordsAndLogTexts) {
  EXPECT_EQ(TypeWordOfKind(kKindTarvo), 0x0001);
  EXPECT_EQ(TypeWordOfKind(kKindAscii), 0x00C0);
  EXPECT_EQ(TypeWordOfKind(kKindWord), 0x00C3);
  EXPECT_EQ(TypeWordOfKind(kKindDbase), 0x00C4);
  // The blanks are part of the text: both kinds are padded to nine characters, which keeps the log
  // columns aligned.
  EXPECT_EQ(KindLogText(kKindWord), " (WORD)  ");
  EXPECT_EQ(KindLogText(kKindDbase), " (dBase) ");
}

}  // namespace
}  // namespace bvx
