// Builds a small complete database through the archive library, for tests
// that need one: documents with their lines (and stored header and Word
// tail), a word index of the lower-cased letter and digit runs of the
// lines, the prefix table and both order files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/status.h"
#include "dos/dos.h"

namespace bvx::test {

struct SampleDocument {
  std::string fileName;
  std::string title;
  uint16_t typeWord = 0x00C0;
  std::vector<std::string> lines;
  std::string header{};  // stored header bytes
  std::string tail{};    // Word tail bytes (Word documents)
  uint16_t fileTime = 0;
  uint16_t fileDate = 0;
};

// Creates every file of the database `base` (a DOS path) from `documents`.
// `workMemory` is lent to the order builder.
Status BuildSampleDatabase(Dos& dos, const std::string& base, const std::vector<SampleDocument>& documents,
                           std::vector<uint8_t>& workMemory);

// The words BuildSampleDatabase indexes for a line.
std::vector<std::string> SampleWords(const std::string& line);

}  // namespace bvx::test
