#include "output/printer_driver.h"

#include <vector>

namespace bvx {
namespace {

int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// True when `offset` names a sequence that lies wholly inside an area of
// `length` bytes (offset 0 or less is "nothing" for control codes and is
// accepted here; the caller decides what 0 means).
bool SequenceInside(int16_t offset, const uint8_t* area, int length) {
  if (offset <= 0) return offset == 0;
  if (offset > length - 2) return false;
  const int n = GetI16(area + offset);
  return n <= 0 || offset + 2 + n <= length;
}

}  // namespace

std::span<const uint8_t> PrinterDriver::Sequence(int16_t offset) const {
  const int length = static_cast<int>(sequences.size());
  if (offset <= 0 || offset > length - 2) return {};
  const int n = GetI16(sequences.data() + offset);
  if (n <= 0 || offset + 2 + n > length) return {};
  return sequences.subspan(offset + 2, n);
}

PrinterDriverLoad LoadPrinterDriver(Dos& dos, WorkMemory& work, PrinterDriver& driver) {
  const int handle = dos.Open("STANDARD.PRT", kOpenRead);
  if (handle < 0) return PrinterDriverLoad::kNotFound;
  uint8_t header[kPrinterHeaderSize];
  const int32_t got = dos.Read(handle, header, sizeof header);
  const int32_t fileSize = dos.Seek(handle, 0, kSeekEnd);
  const int length = header[0] | header[1] << 8;
  const bool fits = got == kPrinterHeaderSize && fileSize == kPrinterHeaderSize + length &&
                    length + 20 <= work.size;
  int32_t read = 0;
  if (fits && dos.Seek(handle, kPrinterHeaderSize, kSeekStart) == kPrinterHeaderSize)
    read = dos.Read(handle, work.base, static_cast<uint32_t>(length));
  dos.Close(handle);
  if (!fits || read != length) return PrinterDriverLoad::kMalformed;

  PrinterDriver loaded;
  const uint8_t* fixed = header + 2;
  for (int k = 0; k < 9; ++k) loaded.controlTable[k] = GetI16(fixed + 2 * k);
  loaded.lineWidth = fixed[19];
  loaded.port = fixed[20];
  loaded.pageLength = fixed[21];
  for (int c = 0; c < 256; ++c) loaded.characterTable[c] = GetI16(fixed + 22 + 2 * c);
  // Entry 8 of the control table is reserved and never read, so it is not checked.
  for (int k = 0; k < 8; ++k)
    if (loaded.controlTable[k] > 0 && !SequenceInside(loaded.controlTable[k], work.base, length))
      return PrinterDriverLoad::kMalformed;
  for (int16_t entry : loaded.characterTable)
    if (entry != 0 && (entry < 0 || !SequenceInside(entry, work.base, length)))
      return PrinterDriverLoad::kMalformed;

  loaded.sequences = std::span<const uint8_t>(work.base, static_cast<size_t>(length));
  driver = loaded;
  work.base += length + 20;
  work.size -= length + 20;
  return PrinterDriverLoad::kLoaded;
}

}  // namespace bvx
