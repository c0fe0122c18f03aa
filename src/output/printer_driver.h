// The printer description "STANDARD.PRT": a 2-byte length L of the sequence
// area, a 534-byte fixed block (control table, line width, port, page
// length, character table) and L bytes of byte sequences. Loaded once at
// start-up; its sequence area is kept at the start of the work memory.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dos/dos.h"
#include "dos/system.h"

namespace bvx {

enum ControlCode : int {
  JobStart = 0,
  JobEnd = 1,
  PageFeed = 2,
  LineEnd = 3,
  EmphasisOn = 4,
  EmphasisOff = 5,
  MarkOn = 6,
  MarkOff = 7,
};

inline constexpr int kPrinterFixedBlockSize = 534;
inline constexpr int kPrinterHeaderSize = 2 + kPrinterFixedBlockSize;

struct PrinterDriver {
  std::array<int16_t, 9> controlTable{};
  uint8_t lineWidth = 0;
  uint8_t port = 0;  // 0 = LPT1 .. 2 = LPT3
  uint8_t pageLength = 0;
  std::array<int16_t, 256> characterTable{};
  std::span<const uint8_t> sequences;  // L bytes, inside the work memory

  // The bytes of the sequence a table entry points to; empty when the
  // entry sends nothing (0 or less for control codes, n <= 0).
  std::span<const uint8_t> Sequence(int16_t offset) const;
  std::span<const uint8_t> ControlSequence(ControlCode code) const { return Sequence(controlTable[code]); }
};

enum class PrinterDriverLoad { kLoaded, kNotFound, kMalformed };

// Reads "STANDARD.PRT" from the current directory or, when there is none
// there, from the directory of the program itself (where an installed copy
// keeps it). On kLoaded the sequence area sits at the start of `work`,
// whose base moves forward by L + 20 and whose size shrinks by L + 20.
// kNotFound: neither file can be opened. kMalformed: the length does not
// match the file, the work memory cannot hold it, or a table entry points
// outside the sequence area; `work` is unchanged then.
PrinterDriverLoad LoadPrinterDriver(Dos& dos, WorkMemory& work, PrinterDriver& driver);

}  // namespace bvx
