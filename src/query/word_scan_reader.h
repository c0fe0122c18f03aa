// Buffered reading of word records by number for the scans over the whole
// word index: record and text files each go through a FileReader, so a
// run of consecutive records costs a system call per buffer, not two per
// word. Jumps (to a letter's block) are cheap seeks. Shares the handles of
// the query's open files; every other reader seeks before it reads.
#pragma once

#include <cstdint>

#include "archive/file_stream.h"
#include "query/word_lookup.h"

namespace bvx {

class QueryDatabase;

class WordScanReader final : public WordRecordReader {
 public:
  // The word record and word text files of `database` must be open.
  WordScanReader(Dos& dos, const QueryDatabase& database);

  // False when the record lies outside the record file, its length is not
  // 1..50, its text lies outside the text file or a read fails; `word` is
  // then unchanged.
  bool ReadWordRecord(uint32_t number, CurrentWord& word) override;

 private:
  FileReader records_;
  FileReader texts_;
  int64_t recordFileSize_;
  int64_t textFileSize_;
};

}  // namespace bvx
