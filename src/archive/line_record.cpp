/*
 * Packs two 12-bit lengths into three bytes and back: length 5 and previous length 2 give 2 * 4096
 * + 5 = 8197, stored as 05 20 00.
 */
#include "archive/line_record.h"

#include "dos/byte_order.h"

namespace bvx {

void EncodeLineHeader(const LineHeader& header, uint8_t out[kLineHeaderSize]) {
  const uint32_t value = (header.length & 0xFFFu) | (static_cast<uint32_t>(header.previousLength & 0xFFFu) << 12);
  PutLe24(out, value);
}

LineHeader DecodeLineHeader(const uint8_t in[kLineHeaderSize]) {
  const uint32_t value = GetLe24(in);
  return {static_cast<uint16_t>(value & 0xFFF), static_cast<uint16_t>(value >> 12)};
}

}  // namespace bvx
