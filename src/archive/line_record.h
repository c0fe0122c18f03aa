// The 3-byte header in front of every stored line of the text store: a
// 24-bit little-endian number whose bits 0-11 are this record's body length
// and bits 12-23 the body length of the previous record of the same
// document (0 for the first). Walking forward adds 3 + length, walking
// backward subtracts 3 + previous length.
#pragma once

#include <cstdint>

namespace bvx {

inline constexpr uint32_t kLineHeaderSize = 3;
inline constexpr uint32_t kMaxLineBody = 4095;

struct LineHeader {
  uint16_t length = 0;          // body length of this record, 0..4095
  uint16_t previousLength = 0;  // body length of the record before it, 0..4095
  bool operator==(const LineHeader&) const = default;
};

// Both lengths must be at most 4095; higher bits are dropped.
void EncodeLineHeader(const LineHeader& header, uint8_t out[kLineHeaderSize]);
// Every 24-bit value is a valid header, so decoding cannot fail.
LineHeader DecodeLineHeader(const uint8_t in[kLineHeaderSize]);

}  // namespace bvx
