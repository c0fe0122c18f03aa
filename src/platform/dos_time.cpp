/*
 * Packs and unpacks DOS date and time words through the C library's local-time calls, clamping on
 * the way in and refusing impossible fields on the way out.
 */
#include "platform/dos_time.h"

namespace bvx::platform {

DosDateTime ToDosDateTime(time_t t) {
  tm local{};
  if (localtime_r(&t, &local) == nullptr || local.tm_year < 80) return {0, (0 << 9) | (1 << 5) | 1};
  if (local.tm_year > 207) return {(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31};
  DosDateTime value;
  // Halving the seconds loses the odd one: 13:45:31 becomes 13, 45 and 15, which unpacks as
  // 13:45:30.
  value.time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  value.date = static_cast<uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  return value;
}

time_t FromDosDateTime(DosDateTime value) {
  tm local{};
  local.tm_year = (value.date >> 9) + 80;
  local.tm_mon = ((value.date >> 5) & 0x0F) - 1;
  local.tm_mday = value.date & 0x1F;
  local.tm_hour = value.time >> 11;
  local.tm_min = (value.time >> 5) & 0x3F;
  local.tm_sec = (value.time & 0x1F) * 2;
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday == 0 || local.tm_hour > 23 || local.tm_min > 59)
    return -1;
  // -1 lets mktime work out itself whether daylight saving time applied then.
  local.tm_isdst = -1;
  return mktime(&local);
}

}  // namespace bvx::platform
