// Reads a word index (record file and text file) from its first word to its
// last, buffered. After the last word, and for a record file that ends in
// the middle of a record, the reader gives the text FFh ("\xFF"), which
// sorts after every word, so two indexes can be merged by comparing texts.
#pragma once

#include <cstdint>

#include "archive/file_stream.h"
#include "archive/word_record.h"

namespace bvx {

class WordReader {
 public:
  // Both files are open; the reader does not close them. `recordFileSize`
  // and `textFileSize` bound what it reads.
  WordReader(Dos& dos, int recordHandle, int textHandle, uint32_t recordFileSize, uint32_t textFileSize);

  // The next word, or the end text with AtEnd() true. Damaged when a
  // record's length is not 1..50 or its text lies outside the text file;
  // ReadFailed on a read error. After a failure the reader stays at its end.
  Status Next(Word& word);

  bool AtEnd() const { return atEnd_; }
  // Words returned so far; the last one returned has the number wordsRead() - 1.
  uint32_t wordsRead() const { return wordsRead_; }
  // Records the record file holds (its size / 11).
  uint32_t recordCount() const { return recordCount_; }

 private:
  FileReader records_;
  FileReader texts_;
  uint32_t recordCount_;
  uint32_t textFileSize_;
  uint32_t wordsRead_ = 0;
  bool atEnd_ = false;
};

}  // namespace bvx
