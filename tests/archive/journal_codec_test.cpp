// The journal's records byte for byte, and what a reader makes of a torn,
// damaged or disordered journal.
#include <gtest/gtest.h>

#include <string>

#include "archive/journal_codec.h"

namespace bvx {
namespace {

// Builds the expected bytes of a record from readable text, such as a file extension or a user
// name.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The length 102h has two different non-zero bytes, so a wrong byte order shows in the encoded
// record. The two files and the two targets also differ in flag and action, so swapped entries are
// noticed.
const ChangePlan kPlan = {{{DbFile::kCatalog, true, 0x00000102}, {DbFile::kTextStore, false, 0}},
                          {{DbFile::kWordRecords, TargetAction::kReplace}, {DbFile::kNotice, TargetAction::kDelete}}};

TEST(JournalCodec, Crc32OfTheCheckString) {
  // This is the well-known check value of CRC-32. Empty input gives 0 because the initial value
  // and the final inversion cancel out.
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
}

TEST(JournalCodec, RecordsByteForByte) {
  const std::vector<uint8_t> start = EncodeJournalStart({3, "anna"});
  const std::vector<uint8_t> holderPayload = {3, 4, 'a', 'n', 'n', 'a'};
  std::vector<uint8_t> expected = Bytes("BVXJ");
  expected.insert(expected.end(), {1, 0, 0, 0});
  // The frame is the payload length as two bytes, low byte first, then the record type 1. The
  // length 6 counts the number 3, the name length 4 and the four letters.
  const std::vector<uint8_t> framed = Join({{6, 0, 1}, holderPayload});
  // The checksum covers length, type and payload but not itself, and stands in front of them, low
  // byte first.
  const uint32_t crc = Crc32(framed);
  expected.insert(expected.end(), {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8),
                                   static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 24)});
  expected.insert(expected.end(), framed.begin(), framed.end());
  EXPECT_EQ(start, expected);

  const std::vector<uint8_t> begin = EncodeBeginRecord(kPlan);
  // Each list starts with its count. A file takes 3 + 1 + 4 = 8 bytes and a target 3 + 1 = 4, so
  // the payload has 1 + 16 + 1 + 8 = 26 bytes and the record 33.
  const std::vector<uint8_t> payload = Join({{2}, Bytes("$DC"), {1, 0x02, 0x01, 0, 0}, Bytes("$TX"), {0, 0, 0, 0, 0},
                                             {2}, Bytes("$WX"), {1}, Bytes("$VS"), {2}});
  ASSERT_EQ(begin.size(), 7 + payload.size());
  EXPECT_EQ(begin[4], payload.size());
  EXPECT_EQ(begin[5], 0);
  EXPECT_EQ(begin[6], 2);
  EXPECT_EQ(std::vector<uint8_t>(begin.begin() + 7, begin.end()), payload);

  const std::vector<uint8_t> commit = EncodeCommitRecord();
  ASSERT_EQ(commit.size(), 7u);
  EXPECT_EQ(commit[4], 0);
  EXPECT_EQ(commit[6], 3);
  // The four checksum bytes are skipped. The length 4 counts the name's own length byte and its
  // three letters.
  const std::vector<uint8_t> rename = EncodeRenameRecord("NEU");
  EXPECT_EQ(std::vector<uint8_t>(rename.begin() + 4, rename.end()), Join({{4, 0, 4, 3}, Bytes("NEU")}));
}

TEST(JournalCodec, ReadsBackWhatWasWritten) {
  JournalContents c;
  ASSERT_TRUE(DecodeJournal(Join({EncodeJournalStart({7, "otto"}), EncodeBeginRecord(kPlan), EncodeCommitRecord()}), c));
  EXPECT_EQ(c.holder, (JournalHolder{7, "otto"}));
  EXPECT_EQ(c.plan, kPlan);
  EXPECT_TRUE(c.committed);
  EXPECT_EQ(c.renameTo, "");

  // The same contents object still holds the plan of the first journal, so this also checks that
  // decoding clears what an earlier call left.
  ASSERT_TRUE(DecodeJournal(Join({EncodeJournalStart({}), EncodeRenameRecord("ARCHIV2")}), c));
  EXPECT_FALSE(c.plan);
  EXPECT_EQ(c.renameTo, "ARCHIV2");

  // A longer user name is cut to what the conflict box can show.
  ASSERT_TRUE(DecodeJournal(EncodeJournalStart({0, std::string(60, 'u')}), c));
  EXPECT_EQ(c.holder->user, std::string(47, 'u'));
}

// Every cut of a committed journal: a record counts only when it is whole.
TEST(JournalCodec, ATornTailCountsAsNeverWritten) {
  const std::vector<uint8_t> start = EncodeJournalStart({1, "x"});
  const std::vector<uint8_t> begin = EncodeBeginRecord(kPlan);
  const std::vector<uint8_t> all = Join({start, begin, EncodeCommitRecord()});
  // The start takes 8 + 7 + 3 = 18 bytes, the plan 33 and the commit 7. The holder therefore
  // appears from cut 18, the plan from 51 and the commit only at 58.
  for (size_t cut = 0; cut <= all.size(); ++cut) {
    SCOPED_TRACE(cut);
    JournalContents c;
    const bool journal = DecodeJournal(std::span<const uint8_t>(all).first(cut), c);
    EXPECT_EQ(journal, cut >= 8);
    EXPECT_EQ(c.holder.has_value(), cut >= start.size());
    EXPECT_EQ(c.plan.has_value(), cut >= start.size() + begin.size());
    EXPECT_EQ(c.committed, cut == all.size());
  }
}

TEST(JournalCodec, DamagedOrMisplacedRecordsEndTheReading) {
  const std::vector<uint8_t> start = EncodeJournalStart({});
  const std::vector<uint8_t> begin = EncodeBeginRecord(kPlan);
  const std::vector<uint8_t> commit = EncodeCommitRecord();
  std::vector<uint8_t> flipped = begin;
  // Offset 12 follows the 7 frame bytes, the count, the extension and the flag. The length would
  // read 112h instead of 102h, which is plausible in itself, so only the checksum gives it away.
  flipped[12] ^= 0x10;  // a bit of the first length
  std::vector<uint8_t> unknownFile = EncodeBeginRecord({{{DbFile::kCatalog, true, 5}}, {}});
  unknownFile[8] = 'Q';  // "$QC" is no file of the set; the checksum still fits the change below
  {
    // With the checksum computed anew over everything behind it, the record passes that test and
    // is refused for its content alone.
    const auto framed = std::span<const uint8_t>(unknownFile).subspan(4);
    const uint32_t crc = Crc32(framed);
    for (int i = 0; i < 4; ++i) unknownFile[i] = static_cast<uint8_t>(crc >> (8 * i));
  }
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool plan;
    bool committed;
  };
  const Case cases[] = {
      {"flipped bit in the plan", Join({start, flipped, commit}), false, false},
      {"unknown extension", Join({start, unknownFile}), false, false},
      {"commit without a plan", Join({start, commit}), false, false},
      {"plan without a holder", Join({Bytes("BVXJ\x01\0\0\0"), begin}), false, false},
      {"second plan after the commit", Join({start, begin, commit, begin}), true, true},
      {"rename after a plan", Join({start, begin, EncodeRenameRecord("X"), commit}), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalContents contents;
    // Reading stops at the first record that does not fit, yet the call succeeds and keeps what
    // came before. A rename after a plan thus also hides the commit behind it.
    EXPECT_TRUE(DecodeJournal(c.bytes, contents));
    EXPECT_EQ(contents.plan.has_value(), c.plan);
    EXPECT_EQ(contents.committed, c.committed);
    EXPECT_EQ(contents.renameTo, "");
  }
  JournalContents contents;
  EXPECT_FALSE(DecodeJournal(Bytes("BVXK\x01\0\0\0"), contents));
  EXPECT_FALSE(DecodeJournal(Bytes("BVXJ\x02\0\0\0"), contents));
}

TEST(JournalCodec, NamesBesideTheDatabase) {
  // A staged name takes the extension of the set with its "$" replaced by "#", so "$WX" becomes
  // "#WX" in the same directory.
  EXPECT_EQ(StagedFileName("C:\\ARCHIV\\BRIEFE", DbFile::kWordRecords), "C:\\ARCHIV\\BRIEFE.#WX");
  EXPECT_EQ(StagedFileName("BRIEFE", DbFile::kNameOrder), "BRIEFE.#DN");
  EXPECT_EQ(JournalFileName("C:\\BRIEFE"), "C:\\BRIEFE.$JR");
}

}  // namespace
}  // namespace bvx
