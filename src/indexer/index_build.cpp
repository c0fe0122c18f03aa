/*
 * Turns the condensed occurrence records into a word index of three files and merges that index
 * with the one of an existing database. BuildRunIndex feeds the records to a WordIndexWriter;
 * MergeRunIndex walks two finished indexes side by side and feeds a second writer. Both keep the
 * first failure in one status that skips the later steps, close their files inside an inner block,
 * and delete their output afterwards if the status is not ok.
 */
#include "indexer/index_build.h"

#include <array>
#include <string>
#include <vector>

#include "archive/file_handle.h"
#include "archive/file_set.h"
#include "archive/journal_codec.h"
#include "archive/file_stream.h"
#include "archive/progress_field.h"
#include "archive/reference_list.h"
#include "archive/word_index_writer.h"
#include "archive/word_reader.h"
#include "indexer/byte_reader.h"
#include "indexer/occurrence_record.h"
#include "indexer/work_files.h"
#include "platform/cp437.h"

namespace bvx {

namespace {

// The three files of a word index, in the order records, texts, references.
struct IndexPaths {
  std::array<std::string, 3> path;
};

IndexPaths DatabaseIndex(std::string_view base) {
  return {{DatabaseFileName(base, DbFile::kWordRecords), DatabaseFileName(base, DbFile::kWordTexts),
           DatabaseFileName(base, DbFile::kReferences)}};
}

IndexPaths PartialIndex(Dos& dos) {
  return {{dos.WorkPath(kPartialRecords), dos.WorkPath(kPartialTexts), dos.WorkPath(kPartialReferences)}};
}

// Where the run's new index is written beside the database, for its change
// to put in place at the commit.
IndexPaths StagedIndex(std::string_view base) {
  return {{StagedFileName(base, DbFile::kWordRecords), StagedFileName(base, DbFile::kWordTexts),
           StagedFileName(base, DbFile::kReferences)}};
}

void DeleteIndex(Dos& dos, const IndexPaths& paths) {
  for (const std::string& p : paths.path) dos.Delete(p);
}

// The three files of an index open together.
struct OpenIndex {
  explicit OpenIndex(Dos& dos) : records(dos), texts(dos), references(dos) {}
  // Stops at the first file that fails; those created before it stay open until Close or the
  // destructors.
  Status Create(const IndexPaths& p) {
    Status s = records.Create(p.path[0]);
    if (s.ok()) s = texts.Create(p.path[1]);
    if (s.ok()) s = references.Create(p.path[2]);
    return s;
  }
  Status Open(const IndexPaths& p) {
    Status s = records.Open(p.path[0], kOpenRead);
    if (s.ok()) s = texts.Open(p.path[1], kOpenRead);
    if (s.ok()) s = references.Open(p.path[2], kOpenRead);
    return s;
  }
  // All three are closed; the first failure.
  Status Close() {
    Status s = records.Close();
    // Each close runs whatever s holds; only taking over its result depends on s.
    if (const Status t = texts.Close(); s.ok()) s = t;
    if (const Status r = references.Close(); s.ok()) s = r;
    return s;
  }
  FileHandle records, texts, references;
};

// Reads reference lists through one buffer; lists that follow each other
// (as this program writes them) cost no seek.
class ListReader {
 public:
  ListReader(Dos& dos, int handle, uint32_t fileSize) : reader_(dos, handle), fileSize_(fileSize) {}

  // Damaged when the list reaches past the end of the file.
  Status Read(uint32_t offset, uint32_t count, std::vector<uint16_t>& list) {
    list.clear();
    const uint64_t bytes = uint64_t{count} * 2;
    // Comparing with the room left after the offset avoids an overflowing sum. In a file of 100
    // bytes, a list of 3 references at offset 96 needs 6 bytes where 4 are left, so it is damaged.
    if (offset > fileSize_ || bytes > fileSize_ - offset) return Status::Damaged();
    if (offset != reader_.Position()) {
      if (const Status s = reader_.SeekTo(offset); !s.ok()) return s;
    }
    list.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t b[2];
      // The range was checked above, so a short read without a reader error is still reported as a
      // failed read, not as damage.
      if (reader_.ReadBlock(b, 2) != 2) return reader_.Failed() ? reader_.status() : Status::ReadFailed();
      // The low byte comes first: 34h 12h gives 1234h.
      list[i] = static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    return Status::Ok();
  }

 private:
  ByteReader reader_;
  uint32_t fileSize_;
};

// The sizes of an index's record, text and reference file, each file left
// at its start. ReadFailed when one cannot be measured: taken for empty, an
// old index would be merged away.
Status MeasureIndex(Dos& dos, OpenIndex& files, std::array<uint32_t, 3>& sizes) {
  const FileHandle* handles[] = {&files.records, &files.texts, &files.references};
  for (size_t i = 0; i < sizes.size(); ++i) {
    const int64_t size = FileSizeOf(dos, handles[i]->Get());
    // The handle has to be back at 0, because ListReader starts its ByteReader on the assumption
    // that it stands there.
    if (size < 0 || dos.Seek(handles[i]->Get(), 0, kSeekStart) != 0) return Status::ReadFailed(dos.LastError());
    sizes[i] = static_cast<uint32_t>(size);
  }
  return Status::Ok();
}

// One side of the merge: an index read word by word with its lists.
class IndexSide {
 public:
  // `sizes` as MeasureIndex gave them.
  IndexSide(Dos& dos, OpenIndex& files, const std::array<uint32_t, 3>& sizes)
      : words_(dos, files.records.Get(), files.texts.Get(), sizes[0], sizes[1]),
        lists_(dos, files.references.Get(), sizes[2]) {}

  // Replaces the current word, so its list must be read with ReadList before this is called.
  Status Next() { return words_.Next(word_); }
  bool AtEnd() const { return words_.AtEnd(); }
  const Word& Current() const { return word_; }
  uint32_t RecordCount() const { return words_.recordCount(); }
  uint32_t WordsRead() const { return words_.wordsRead(); }
  Status ReadList(std::vector<uint16_t>& list) {
    return lists_.Read(word_.record.referenceOffset, word_.record.referenceCount, list);
  }

 private:
  WordReader words_;
  ListReader lists_;
  Word word_;
};

// Takes the smaller of the two current words with its list, or joins the lists when the words are
// equal, and advances just the side or sides it used. Both indexes must be sorted as CompareWords
// orders them. With "alt", "haus" on the old side and "haus", "neu" on the added one, "alt" is
// copied, "haus" gets a merged list and "neu" is copied.
Status MergeIndexes(IndexSide& old, IndexSide& added, WordIndexWriter& out, uint32_t halfMemory,
                    IndexLog& log) {
  ProgressField progress(old.RecordCount(), [&log](int v) { log.Percent(v); });
  std::vector<uint16_t> a, b;
  // A reference takes 2 bytes: with halfMemory 1000, a list of 500 passes and one of 501 does not.
  // Only words found on both sides are tested.
  auto fits = [&](const Word& w) { return uint32_t{w.record.referenceCount} * 2 <= halfMemory; };
  Status s = old.Next();
  if (s.ok()) s = added.Next();
  while (s.ok()) {
    // No separate loop copies the rest of the longer side. Once one side has ended, its current
    // text has to compare greater than the words still to come from the other.
    if (old.AtEnd() && added.AtEnd()) break;
    int c = CompareWords(old.Current().text, added.Current().text);
    if (c < 0) {
      if (s = old.ReadList(a); !s.ok()) break;
      out.AddWord(old.Current().text, a);
      s = old.Next();
      // The progress total is the old index's record count, so words found only on the added side
      // do not move it.
      progress.Handled(old.WordsRead());
    } else if (c > 0) {
      if (s = added.ReadList(b); !s.ok()) break;
      out.AddWord(added.Current().text, b);
      s = added.Next();
    } else {
      if (!fits(old.Current()) || !fits(added.Current())) {
        s = Status::NoMemory();
        break;
      }
      if (s = old.ReadList(a); !s.ok()) break;
      if (s = added.ReadList(b); !s.ok()) break;
      std::vector<uint16_t> merged = MergeReferenceLists(a, b);
      out.AddWord(old.Current().text, merged);
      s = old.Next();
      progress.Handled(old.WordsRead());
      if (s.ok()) s = added.Next();
    }
    // A failed write is picked up from the writer after each word, which ends the merge without
    // reading the rest.
    if (s.ok()) s = out.status();
  }
  return s;
}

// Writes out the rest of the index (keeping an earlier failure in
// `status`), takes its figures into `result` and ends the log line at 100 %.
void FinishIndex(WordIndexWriter& writer, IndexLog& log, Status& status, IndexResult& result) {
  // Finish is called even after a failure, so the figures taken below mean something only when
  // `status` is ok; both callers reset `result` otherwise.
  Status finished = writer.Finish();
  if (status.ok()) status = finished;
  result.wordCount = writer.wordCount();
  result.maxWordLength = writer.maxWordLength();
  log.Percent(100);
  log.EndLine();
}

}  // namespace

Status BuildRunIndex(Dos& dos, std::string_view base, bool newDatabase, int64_t records, IndexLog& log,
                     IndexResult& result) {
  result = IndexResult{};
  // A new database has nothing to merge with, so its index goes straight to the staged files.
  // Otherwise it goes to the partial files that MergeRunIndex reads and deletes.
  const IndexPaths target = newDatabase ? StagedIndex(base) : PartialIndex(dos);
  Status status;
  {
    // Declared inside the block so that its destructor closes the file before the delete below.
    FileHandle input(dos);
    OpenIndex files(dos);
    status = input.Open(kCondensedWordsFile, kOpenRead);
    if (status.ok()) status = files.Create(target);
    if (status.ok()) {
      log.Continue("Erstellen Wortindex ...      %");
      WordIndexWriter writer(dos, files.records.Get(), files.texts.Get(), files.references.Get());
      ByteReader reader(dos, input.Get());
      ProgressField progress(static_cast<uint32_t>(records), [&log](int v) { log.Percent(v); });
      Occurrence record;
      uint32_t read = 0;
      for (;;) {
        ReadResult r = ReadOccurrence(reader, record);
        if (r == ReadResult::kEnd) break;
        if (r == ReadResult::kDamaged) {
          // ReadOccurrence gives kDamaged for a failed read too; the reader's status tells the two
          // apart.
          status = reader.Failed() ? reader.status() : Status::Damaged();
          break;
        }
        // References are 16 bits wide, so a document number has to lie in 0..65535.
        writer.AddOccurrence({reinterpret_cast<const char*>(record.word), record.length},
                             static_cast<uint16_t>(record.document));
        // `status` is not set here; it takes what writer.Finish() returns in FinishIndex.
        if (!writer.status().ok()) break;
        progress.Handled(++read);
      }
      FinishIndex(writer, log, status, result);
    }
    // A failed close fails the build as well, and the files are then deleted like after a failed
    // write.
    if (const Status closed = files.Close(); status.ok()) status = closed;
  }
  dos.Delete(kCondensedWordsFile);
  if (!status.ok()) {
    DeleteIndex(dos, target);
    result = IndexResult{};
  }
  return status;
}

Status MergeRunIndex(Dos& dos, std::string_view base, WorkMemory memory, IndexLog& log, IndexResult& result) {
  result = IndexResult{};
  const IndexPaths partial = PartialIndex(dos);
  const IndexPaths merged = StagedIndex(base);
  Status status;
  {
    OpenIndex oldFiles(dos);
    OpenIndex newFiles(dos);
    OpenIndex outFiles(dos);
    status = oldFiles.Open(DatabaseIndex(base));
    if (status.ok()) status = newFiles.Open(partial);
    if (status.ok()) status = outFiles.Create(merged);
    std::array<uint32_t, 3> oldSizes{}, addedSizes{};
    if (status.ok()) status = MeasureIndex(dos, oldFiles, oldSizes);
    if (status.ok()) status = MeasureIndex(dos, newFiles, addedSizes);
    if (status.ok()) {
      log.Continue(platform::Cp437("Zusammenführen der Indices ...      %"));
      IndexSide old(dos, oldFiles, oldSizes);
      IndexSide added(dos, newFiles, addedSizes);
      WordIndexWriter writer(dos, outFiles.records.Get(), outFiles.texts.Get(), outFiles.references.Get());
      // A memory size of 0 or less gives half 0, so the first shared word that has any references
      // ends the merge with NoMemory.
      const uint32_t half = memory.size > 0 ? static_cast<uint32_t>(memory.size) / 2 : 0;
      status = MergeIndexes(old, added, writer, half, log);
      FinishIndex(writer, log, status, result);
    }
    // Only this close can fail the merge, as the other two sets of files were just read.
    const Status closed = outFiles.Close();
    oldFiles.Close();
    newFiles.Close();
    if (status.ok()) status = closed;
  }
  DeleteIndex(dos, partial);
  if (!status.ok()) {
    DeleteIndex(dos, merged);
    result = IndexResult{};
  }
  return status;
}

}  // namespace bvx
