// Six-bit decoding of arbitrary bodies for every six-bit type word, and
// packing of arbitrary lines, which must decode back to the line (with CR
// LF added only where PackLine says so).
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "archive/document_kind.h"
#include "archive/line_coding.h"
#include "archive/line_record.h"
#include "archive/six_bit_code.h"

using namespace bvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> line;
  for (const uint16_t type : {kTypeAscii, kTypeWord, kTypeDbase, uint16_t{0x00C2}}) {
    UnpackLine(data, size, type, line);
  }
  DecodeSixBit(data, size, line);

  for (const uint16_t type : {kTypeAscii, kTypeWord}) {
    PackedLine packed;
    if (!PackLine(data, size, type, packed).ok()) abort();
    std::vector<uint8_t> joined, part;
    size_t at = 0;
    for (const uint16_t len : packed.lengths) {
      if (len > kMaxLineBody || at + len > packed.bytes.size()) abort();
      if (!UnpackLine(packed.bytes.data() + at, len, type, part)) abort();
      joined.insert(joined.end(), part.begin(), part.end());
      at += len;
    }
    // Nothing after the first CR LF is coded.
    size_t expected = size;
    for (size_t i = 0; i + 1 < size; ++i) {
      if (data[i] == 0x0D && data[i + 1] == 0x0A) {
        expected = i + 2;
        break;
      }
    }
    if (packed.exact && (joined.size() != size || !std::equal(joined.begin(), joined.end(), data))) abort();
    if (!packed.exact && expected == size) {
      // Only the fill codes' CR LF may have been added.
      if (joined.size() != size + 2 || joined[size] != 0x0D || joined[size + 1] != 0x0A) abort();
      joined.resize(size);
    }
    if (joined.size() != expected || !std::equal(joined.begin(), joined.end(), data)) abort();
  }
  return 0;
}
