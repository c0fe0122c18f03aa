/*
 * Checks the packing of host time into the DOS time and date words, and the way back.
 */
#include "platform/dos_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace bvx::platform {
namespace {

TEST(DosDateTimeTest, PacksLocalTimeInTwoSecondSteps) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint16_t time, date;
  };
  // 13:45:17 packs as 13 << 11 | 45 << 5 | 17 / 2 = 0x6DA8, and 2024-03-01 as 44 << 9 | 3 << 5 | 1
  // = 0x5861, with years counted from 1980.
  const std::vector<Case> cases = {
      {2024, 3, 1, 13, 45, 17, 0x6DA8, 0x5861},  // odd seconds round down
      {2024, 3, 1, 13, 45, 16, 0x6DA8, 0x5861},
      {1980, 1, 1, 0, 0, 0, 0x0000, 0x0021},
      {1979, 12, 31, 23, 59, 59, 0x0000, 0x0021},  // before 1980: the first DOS day
      {1970, 1, 2, 0, 0, 0, 0x0000, 0x0021},
      {1999, 12, 31, 23, 59, 58, 0xBF7D, 0x279F},
      {2107, 12, 31, 23, 59, 59, 0xBF7D, 0xFF9F},
  };
  for (const Case& c : cases) {
    tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // Lets mktime find out whether daylight saving time applies; a fixed 0 could move summer dates
    // by an hour.
    local.tm_isdst = -1;
    DosDateTime packed = ToDosDateTime(mktime(&local));
    EXPECT_EQ(packed.time, c.time) << c.year << "-" << c.month << "-" << c.day << " " << c.second;
    EXPECT_EQ(packed.date, c.date) << c.year << "-" << c.month << "-" << c.day;
  }
  // The time stands for an even second, 16, so nothing is lost to rounding on the round trip.
  const DosDateTime sample{0x6DA8, 0x5861};
  const DosDateTime back = ToDosDateTime(FromDosDateTime(sample));
  EXPECT_EQ(back.time, sample.time);
  EXPECT_EQ(back.date, sample.date);
  EXPECT_EQ(FromDosDateTime({0, 0}), -1);                    // month 0
  EXPECT_EQ(FromDosDateTime({0, (44 << 9) | (13 << 5) | 1}), -1);  // month 13
}

}  // namespace
}  // namespace bvx::platform
