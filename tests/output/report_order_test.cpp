// Alphabetical order for a report: one pass over an order file, every
// number of the list kept exactly once whatever the file holds, and the
// list as it was handed back.
#include "output/report_order.h"

#include <gtest/gtest.h>

#include "support/temp_drive.h"

namespace bvx {
namespace {

using Numbers = std::vector<uint16_t>;

// Order files are plain 16-bit numbers, low byte first, with no header: 40000 becomes 40 9C.
std::vector<uint8_t> Bytes(const Numbers& numbers) {
  std::vector<uint8_t> bytes;
  for (const uint16_t n : numbers) bytes.insert(bytes.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
  return bytes;
}

TEST(OrderDocuments, EveryNumberOnceInTheFilesOrder) {
  struct Case {
    const char* name;
    Numbers list;
    Numbers order;
    Numbers expected;
  };
  // In the first case 0, 2, 5 and 6 are passed over because the list lacks them, which leaves 7,
  // 4, 1, 3. In the last case the list comes back unchanged: 40000 stops the ordering altogether,
  // or 1 would have moved to the front.
  const Case cases[] = {
      {"a whole order file", {1, 3, 4, 7}, {7, 0, 4, 2, 1, 3, 5, 6}, {7, 4, 1, 3}},
      {"numbers the file lacks come last, in list order", {1, 3, 4, 7}, {4, 1}, {4, 1, 3, 7}},
      {"a number twice in the file is placed once", {1, 3}, {3, 3, 1}, {3, 1}},
      {"a number twice in the list stays twice", {2, 2, 5}, {5, 2, 2}, {5, 2, 2}},
      {"a list not in ascending order", {7, 1, 4}, {4, 7, 1}, {4, 7, 1}},
      {"one entry", {9}, {}, {9}},
      {"a number no document can have leaves the list", {40000, 1}, {1}, {40000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDrive drive;
    drive.Put("TEST.$DS", Bytes(c.order));
    const int handle = drive.dos.Open("C:\\TEST.$DS", kOpenRead);
    ASSERT_GE(handle, 0);
    Numbers list = c.list;
    // The filler occurs in none of the lists, so an entry that OrderDocuments failed to save would
    // show up in the comparison below.
    Numbers previous(list.size(), 0xEEEE);
    OrderDocuments(drive.dos, handle, list.data(), static_cast<int32_t>(list.size()), previous.data());
    drive.dos.Close(handle);
    EXPECT_EQ(list, c.expected);
    EXPECT_EQ(previous, c.list);
  }
}

TEST(ReadHitOrder, OnlyAFileOfExactlyTheHits) {
  test::TempDrive drive;
  drive.Put("$$FL_0.0", Bytes({5, 3, 9}));
  Numbers target(3);
  EXPECT_TRUE(ReadHitOrder(drive.dos, "C:\\$$FL_0.0", target.data(), 3));
  EXPECT_EQ(target, (Numbers{5, 3, 9}));
  // The file has six bytes, three numbers. A count of 2 is refused although enough data is there,
  // so the size must match exactly.
  EXPECT_FALSE(ReadHitOrder(drive.dos, "C:\\$$FL_0.0", target.data(), 2));
  EXPECT_FALSE(ReadHitOrder(drive.dos, "C:\\$$FL_0.0", target.data(), 4));
  EXPECT_FALSE(ReadHitOrder(drive.dos, "C:\\$$FL_1.0", target.data(), 3));
}

}  // namespace
}  // namespace bvx
