// Little-endian fixed-width numbers in byte buffers: every record of the
// database files is encoded and decoded through these, never by casting.
#pragma once

#include <cstdint>

namespace bvx {

inline uint16_t GetLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t GetLe24(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
}
inline uint32_t GetLe32(const uint8_t* p) { return GetLe24(p) | static_cast<uint32_t>(p[3]) << 24; }
inline int16_t GetLe16Signed(const uint8_t* p) { return static_cast<int16_t>(GetLe16(p)); }

inline void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe24(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  PutLe24(p, v);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace bvx
