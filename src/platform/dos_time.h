// DOS packed file times: local time in 2-second steps from 1980 to 2107, as
// directory entries and the file-time calls carry them.
#pragma once

#include <cstdint>
#include <ctime>

namespace bvx::platform {

struct DosDateTime {
  uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
  uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
};

// Times before 1980 become 1 January 1980 00:00:00, after 2107 the end of 2107.
DosDateTime ToDosDateTime(time_t t);
// The host time of a packed value (local time); -1 for a value that names no time.
time_t FromDosDateTime(DosDateTime value);

}  // namespace bvx::platform
