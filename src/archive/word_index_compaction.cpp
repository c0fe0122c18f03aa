/*
 * Reads the old index word by word, filters each reference list and hands what is left to the
 * writer, which lays out new offsets. The reader checks where each word lies, the loop here checks
 * its list, and the writer checks the word order. A failure inside the loop returns at once, so
 * the new files and the counts in the result are then incomplete.
 */
#include "archive/word_index_compaction.h"

#include <vector>

#include "archive/file_handle.h"
#include "archive/file_stream.h"
#include "archive/reference_list.h"
#include "archive/word_index_writer.h"
#include "archive/word_reader.h"
#include "dos/byte_order.h"
#include "dos/dos.h"

namespace bvx {
namespace {

Status Damaged(WordCompaction& result, DbFile file) {
  result.damagedFile = file;
  return Status::Damaged();
}

}  // namespace

Status CompactWordIndex(Dos& dos, std::string_view base, const std::array<std::string, 3>& targets,
                        std::span<const uint16_t> removed, uint32_t documentCount, uint32_t wordTotal,
                        const ProgressFn& show, WordCompaction& result) {
  result = WordCompaction{};
  FileHandle records(dos), texts(dos), references(dos);
  if (Status s = records.Open(DatabaseFileName(base, DbFile::kWordRecords), kOpenRead); !s.ok()) return s;
  if (Status s = texts.Open(DatabaseFileName(base, DbFile::kWordTexts), kOpenRead); !s.ok()) return s;
  if (Status s = references.Open(DatabaseFileName(base, DbFile::kReferences), kOpenRead); !s.ok()) return s;
  const int64_t recordSize = FileSizeOf(dos, records.Get());
  const int64_t textSize = FileSizeOf(dos, texts.Get());
  const int64_t referenceSize = FileSizeOf(dos, references.Get());
  // Checked before the sizes are narrowed to unsigned, where a negative one would turn into a huge
  // size and defeat the range checks.
  if (recordSize < 0 || textSize < 0 || referenceSize < 0) return Status::ReadFailed(dos.LastError());

  FileHandle newRecords(dos), newTexts(dos), newReferences(dos);
  if (Status s = newRecords.Create(targets[0]); !s.ok()) return s;
  if (Status s = newTexts.Create(targets[1]); !s.ok()) return s;
  if (Status s = newReferences.Create(targets[2]); !s.ok()) return s;

  WordReader reader(dos, records.Get(), texts.Get(), static_cast<uint32_t>(recordSize),
                    static_cast<uint32_t>(textSize));
  FileReader lists(dos, references.Get());
  WordIndexWriter writer(dos, newRecords.Get(), newTexts.Get(), newReferences.Get());
  ProgressField progress(wordTotal, show);
  Word word;
  std::vector<uint8_t> raw;
  std::vector<uint16_t> list;
  for (;;) {
    if (const Status s = reader.Next(word); !s.ok())
      return s.code() == StatusCode::kDamaged ? Damaged(result, DbFile::kWordRecords) : s;
    if (reader.AtEnd()) break;
    const WordRecord& r = word.record;
    const uint64_t bytes = uint64_t{r.referenceCount} * 2;
    // Subtracting the offset from the size cannot wrap once the first test has passed. In a file
    // of 100 bytes, offset 96 with 3 references needs 6 bytes but only 4 remain, so the list is
    // Damaged.
    if (r.referenceOffset > referenceSize || bytes > uint64_t(referenceSize) - r.referenceOffset)
      return Damaged(result, DbFile::kReferences);
    raw.resize(bytes);
    lists.Seek(r.referenceOffset);
    if (lists.Read(raw.data(), raw.size()) != raw.size())
      return lists.status().ok() ? Status::ReadFailed() : lists.status();
    list.resize(r.referenceCount);
    for (size_t k = 0; k < list.size(); ++k) list[k] = GetLe16(&raw[2 * k]);
    if (!IsValidReferenceList(list, documentCount)) return Damaged(result, DbFile::kReferences);

    // With documents 3 and 5 removed, {2, 5, 9} becomes {2, 7}: 5 goes, and 9 drops by the two
    // removed below it.
    const std::vector<uint16_t> kept = RenumberReferenceList(list, removed);
    result.referencesDropped += list.size() - kept.size();
    if (kept.empty()) {
      ++result.wordsRemoved;
    } else {
      writer.AddWord(word.text, kept);
      // The writer refuses a word that does not sort after the one before it; that is charged to
      // the word records.
      if (writer.status().code() == StatusCode::kDamaged) return Damaged(result, DbFile::kWordRecords);
      if (!writer.status().ok()) return writer.status();
    }
    progress.Handled(reader.wordsRead());
  }
  Status s = writer.Finish();
  // All three are closed even after a failure, and s keeps the first error. Closing can itself
  // fail, so the totals are filled in only afterwards.
  for (FileHandle* handle : {&newRecords, &newTexts, &newReferences})
    if (const Status closed = handle->Close(); s.ok()) s = closed;
  if (!s.ok()) return s;
  result.wordsKept = writer.wordCount();
  result.maxWordLength = writer.maxWordLength();
  progress.Finish();
  return Status::Ok();
}

}  // namespace bvx
