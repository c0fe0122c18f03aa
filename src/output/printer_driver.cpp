#include "output/printer_driver.h"

#include <cstring>
#include <optional>
#include <vector>

#include "platform/program_files.h"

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

constexpr char kDescriptionName[] = "STANDARD.PRT";
// The header and a sequence area of the largest length a 16-bit field gives;
// one byte more tells a longer file.
constexpr size_t kLongestDescription = kPrinterHeaderSize + 0xFFFF + 1;

// The bytes of the description in the current directory, else beside the
// program; nullopt when neither can be opened.
std::optional<std::vector<uint8_t>> ReadDescription(Dos& dos) {
  const int handle = dos.Open(kDescriptionName, kOpenRead);
  if (handle < 0) return platform::ReadFileBesideProgram(kDescriptionName, kLongestDescription);
  std::vector<uint8_t> bytes(kLongestDescription);
  size_t got = 0;
  while (got < bytes.size()) {
    const int32_t n = dos.Read(handle, bytes.data() + got, static_cast<uint32_t>(bytes.size() - got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  dos.Close(handle);
  bytes.resize(got);
  return bytes;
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
  const std::optional<std::vector<uint8_t>> file = ReadDescription(dos);
  if (!file) return PrinterDriverLoad::kNotFound;
  if (file->size() < static_cast<size_t>(kPrinterHeaderSize)) return PrinterDriverLoad::kMalformed;
  const uint8_t* header = file->data();
  const int length = header[0] | header[1] << 8;
  if (file->size() != static_cast<size_t>(kPrinterHeaderSize + length) || length + 20 > work.size)
    return PrinterDriverLoad::kMalformed;
  std::memcpy(work.base, header + kPrinterHeaderSize, static_cast<size_t>(length));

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
