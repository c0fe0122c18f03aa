/*
 * Sorts the bucket files one after the other into a single file and then drops repeated pairs from
 * it. Records are collected in the sort area; when it fills up, its sorted content goes to a run
 * file, and at the end the runs and the rest in the area are merged. A bucket that fits the area
 * is written without any run file. SortRunWords must come before CondenseRunWords, which reads or
 * renames its result.
 */
#include "indexer/word_sort.h"

#include <memory>
#include <string>
#include <vector>

#include "archive/file_handle.h"
#include "archive/file_stream.h"
#include "archive/progress_field.h"
#include "indexer/bucket_files.h"
#include "indexer/byte_reader.h"
#include "indexer/occurrence_record.h"
#include "indexer/sort_area.h"
#include "indexer/work_files.h"
#include "platform/cp437.h"

namespace bvx {

namespace {

// One input of a merge: the sorted area or a run file.
class MergeSource {
 public:
  virtual ~MergeSource() = default;
  // Loads the next record into Current(); false when exhausted (or after a
  // failure, see status()).
  virtual bool Advance() = 0;
  // Stays Ok for a source that cannot fail, such as the area; a file source overrides it.
  virtual Status status() const { return Status::Ok(); }
  const Occurrence& Current() const { return current_; }

 protected:
  Occurrence current_;
};

// The area must be sorted before the first Advance and stay unchanged while this source is in use.
class AreaSource : public MergeSource {
 public:
  explicit AreaSource(const SortArea& area) : area_(area) {}
  bool Advance() override {
    if (next_ >= area_.Count()) return false;
    std::span<const uint8_t> r = area_.Record(next_++);
    current_.length = r[0];
    // The document number is stored low byte first: 2C 01 00 00 gives 44 + 256 = 300. The top byte
    // is widened to unsigned before its shift so that it cannot run into the sign bit of an int.
    current_.document = static_cast<uint32_t>(r[1] | r[2] << 8 | r[3] << 16) | static_cast<uint32_t>(r[4]) << 24;
    std::copy(r.begin() + kOccurrenceHeaderSize, r.end(), current_.word);
    return true;
  }

 private:
  const SortArea& area_;
  uint32_t next_ = 0;
};

class FileSource : public MergeSource {
 public:
  FileSource(Dos& dos, int handle) : reader_(dos, handle) {}
  bool Advance() override {
    ReadResult r = ReadOccurrence(reader_, current_);
    // kDamaged stands for a failed read as well as a broken record, and the reader tells which. At
    // a normal end status_ stays Ok, by which the merge tells an exhausted source from a failed
    // one.
    if (r == ReadResult::kDamaged) status_ = reader_.Failed() ? reader_.status() : Status::Damaged();
    return r == ReadResult::kRecord;
  }
  Status status() const override { return status_; }

 private:
  ByteReader reader_;
  Status status_;
};

void WriteOccurrence(FileWriter& out, const Occurrence& r) {
  uint8_t bytes[kMaxOccurrenceSize];
  uint32_t size = EncodeOccurrence(r.Word(), r.document, bytes);
  out.Write(bytes, size);
}

// Merges the sources in record order into `out`. The first failure of a
// source or of `out`.
Status MergeSources(std::vector<MergeSource*>& sources, FileWriter& out, ProgressField& progress) {
  // Holds only sources with a loaded record, so Current() is valid for each of them in the loop
  // below.
  std::vector<MergeSource*> live;
  for (MergeSource* s : sources) {
    if (s->Advance()) live.push_back(s);
    else if (!s->status().ok()) return s->status();
  }
  uint32_t written = 0;
  while (!live.empty()) {
    size_t best = 0;
    for (size_t i = 1; i < live.size(); ++i) {
      const Occurrence& a = live[i]->Current();
      const Occurrence& b = live[best]->Current();
      // On a tie the earlier source is kept and the other follows in a later round. Equal records
      // are all written, next to each other, which is what condensing relies on.
      if (CompareOccurrences(a.Word(), a.document, b.Word(), b.document) < 0) best = i;
    }
    WriteOccurrence(out, live[best]->Current());
    if (!out.status().ok()) return out.status();
    progress.Handled(++written);
    if (!live[best]->Advance()) {
      // Without this check a source that broke off would pass for exhausted and its remaining
      // records would be lost unnoticed.
      if (!live[best]->status().ok()) return live[best]->status();
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(best));
    }
  }
  return out.status();
}

std::string Format(const char* pattern, long long value) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

class BucketSorter {
 public:
  BucketSorter(Dos& dos, WorkMemory memory, IndexLog& log, FileWriter& output, SortResult& result)
      : dos_(dos), area_(memory), log_(log), output_(output), result_(result) {}

  // Sorts bucket b into the output; the first failure.
  Status Sort(int bucket) {
    log_.Continue(Format("PASS: %d, ", bucket));
    FileHandle input(dos_);
    if (const Status s = input.Open(BucketFileName(bucket), kOpenRead); !s.ok()) return s;
    area_.Clear();
    runs_ = 0;
    spills_ = 0;
    int64_t spilled = 0;
    ByteReader reader(dos_, input.Get());
    Occurrence record;
    for (;;) {
      ReadResult r = ReadOccurrence(reader, record);
      if (r == ReadResult::kEnd) break;
      if (r == ReadResult::kDamaged) return reader.Failed() ? reader.status() : Status::Damaged();
      // The area is emptied below as soon as it asks for it, so a record that finds no room here
      // ends the sort.
      if (!area_.Place(record)) return Status::NoMemory();
      if (area_.NeedsSpill()) {
        // Must be added before Spill, which empties the area.
        spilled += area_.Count();
        if (const Status s = Spill(); !s.ok()) return s;
      }
    }
    input.Close();
    // Two spills of 1000 records and 300 left in the area give 2300. Merging eight runs into one
    // does not change this sum.
    const int64_t total = spilled + area_.Count();

    if (runs_ > 0) log_.Continue("          ");
    log_.Continue(platform::Cp437(Format("%lld Wörter, Sortierung ...      %%", total)));
    // Needed with and without run files: the area is either written out directly or takes part in
    // the merge as one sorted source.
    area_.Sort([this](int v) { log_.Percent(v); });
    log_.Percent(100);
    log_.EndLine();

    if (runs_ == 0) {
      for (uint32_t i = 0; i < area_.Count(); ++i) {
        std::span<const uint8_t> r = area_.Record(i);
        output_.Write(r.data(), r.size());
      }
      result_.recordsSorted += area_.Count();
      return output_.status();
    }
    log_.Continue("          Erstellen Ausgabedatei ...      %");
    const Status merged = MergeRuns(output_, true, total);
    // The runs are deleted whether the merge succeeded or not, so the next bucket starts again at
    // run 1.
    DeleteRuns();
    log_.Percent(100);
    log_.EndLine();
    if (merged.ok()) result_.recordsSorted += total;
    return merged;
  }

  void DeleteRuns() {
    // Goes through all nine names, whatever runs_ says, because a failed merge of eight can leave
    // the ninth file. Results are ignored, as most of the names may not exist.
    for (int i = 1; i <= kMaxRunFiles + 1; ++i) dos_.Delete(RunFileName(i));
    runs_ = 0;
  }

 private:
  // Writes the sorted area as the next run file and empties the area.
  Status Spill() {
    // The area is not touched by this merge and keeps its records. Afterwards runs_ is 1, so the
    // load now waiting becomes run 2, and seven more loads fit before the next merge.
    if (runs_ == kMaxRunFiles) {
      if (const Status s = MergeEightRuns(); !s.ok()) return s;
    }
    if (spills_++ > 0) log_.Continue("         ");
    const std::string name = RunFileName(runs_ + 1);
    log_.Continue(" *** Arbeitsdatei " + name + " wird angelegt ...      %");
    area_.Sort([this](int v) { log_.Percent(v); });
    FileHandle run(dos_);
    if (const Status s = run.Create(name); !s.ok()) return s;
    ++runs_;
    ++result_.runFilesWritten;
    FileWriter out(dos_, run.Get());
    for (uint32_t i = 0; i < area_.Count(); ++i) {
      std::span<const uint8_t> r = area_.Record(i);
      out.Write(r.data(), r.size());
    }
    if (const Status s = out.Flush(); !s.ok()) return s;
    if (const Status s = run.Close(); !s.ok()) return s;
    log_.EndLine(platform::Cp437(Format("%lld Wörter", area_.Count())));
    // Kept for MergeEightRuns, which needs the total for its progress display; like the log line
    // above, it must be taken before Clear.
    runRecords_[runs_ - 1] = area_.Count();
    area_.Clear();
    return Status::Ok();
  }

  // The eight run files become one: merged into a ninth file that then
  // takes the name of run 1.
  Status MergeEightRuns() {
    int64_t total = 0;
    for (int i = 0; i < kMaxRunFiles; ++i) total += runRecords_[i];
    log_.Continue(platform::Cp437("          *** Arbeitsdateien 1-8 werden zusammengefaßt ...      %"));
    const std::string merged = RunFileName(kMaxRunFiles + 1);
    FileHandle target(dos_);
    if (const Status s = target.Create(merged); !s.ok()) return s;
    FileWriter out(dos_, target.Get());
    if (const Status s = MergeRuns(out, false, total); !s.ok()) return s;
    if (const Status s = out.Flush(); !s.ok()) return s;
    if (const Status s = target.Close(); !s.ok()) return s;
    // Run 1 has to be gone before the rename, since DOS does not rename onto an existing file. The
    // merged file is flushed and closed by now, so the old runs are no longer needed.
    for (int i = 1; i <= kMaxRunFiles; ++i)
      if (dos_.Delete(RunFileName(i)) != 0) return Status::WriteFailed(dos_.LastError());
    if (dos_.Rename(merged, RunFileName(1)) != 0) return Status::WriteFailed(dos_.LastError());
    log_.Percent(100);
    log_.EndLine();
    // The merged file now counts as run 1 with the records of all eight.
    runs_ = 1;
    runRecords_[0] = total;
    ++result_.runFilesWritten;
    ++result_.runMerges;
    return Status::Ok();
  }

  // Merges the run files (and the area when `withArea`) into `out`.
  Status MergeRuns(FileWriter& out, bool withArea, int64_t total) {
    // Declared before the sources so that the handles are destroyed after the readers that use
    // them.
    std::vector<std::unique_ptr<FileHandle>> handles;
    std::vector<std::unique_ptr<MergeSource>> owned;
    std::vector<MergeSource*> sources;
    // The final merge of a bucket includes the area; the merge of eight runs leaves it out,
    // because it happens while the area still holds an unsorted load.
    if (withArea) {
      owned.push_back(std::make_unique<AreaSource>(area_));
      sources.push_back(owned.back().get());
    }
    for (int i = 1; i <= runs_; ++i) {
      handles.push_back(std::make_unique<FileHandle>(dos_));
      if (const Status s = handles.back()->Open(RunFileName(i), kOpenRead); !s.ok()) return s;
      owned.push_back(std::make_unique<FileSource>(dos_, handles.back()->Get()));
      sources.push_back(owned.back().get());
    }
    ProgressField progress(static_cast<uint32_t>(total), [this](int v) { log_.Percent(v); });
    return MergeSources(sources, out, progress);
  }

  Dos& dos_;
  SortArea area_;
  IndexLog& log_;
  FileWriter& output_;
  SortResult& result_;
  int runs_ = 0;
  int spills_ = 0;
  int64_t runRecords_[kMaxRunFiles] = {};
};

void DeleteBucketFiles(Dos& dos) {
  for (int b = 1; b <= 6; ++b) dos.Delete(BucketFileName(b));
}

}  // namespace

Status SortRunWords(Dos& dos, WorkMemory memory, IndexLog& log, SortResult& result) {
  result = SortResult{};
  FileHandle sorted(dos);
  Status status = sorted.Create(kSortedWordsFile);
  if (status.ok()) {
    FileWriter output(dos, sorted.Get());
    BucketSorter sorter(dos, memory, log, output, result);
    for (int bucket = 1; bucket <= 6 && status.ok(); ++bucket) {
      status = sorter.Sort(bucket);
      if (!status.ok()) {
        // After success Sort has already removed its runs; after a failure they may still be
        // there, and the log line is still open.
        sorter.DeleteRuns();
        log.EndLine();
      }
    }
    // Flushes even after a failure, but an earlier failure is kept as the result. Closing below
    // follows the same rule.
    if (const Status flushed = output.Flush(); status.ok()) status = flushed;
  }
  if (const Status closed = sorted.Close(); status.ok()) status = closed;
  // The bucket files go in either case, so a failed sort cannot be repeated from them.
  DeleteBucketFiles(dos);
  if (!status.ok()) dos.Delete(kSortedWordsFile);
  return status;
}

Status CondenseRunWords(Dos& dos, bool anyTableOverflowed, int64_t sortedRecords, IndexLog& log, int64_t& records) {
  records = 0;
  if (!anyTableOverflowed) {
    // An old file of this name would block the rename; it is no error if there is none.
    dos.Delete(kCondensedWordsFile);
    if (dos.Rename(kSortedWordsFile, kCondensedWordsFile) != 0) {
      // Taken before the Delete below, so that it is the rename's error that is reported.
      const Status failed = Status::WriteFailed(dos.LastError());
      dos.Delete(kSortedWordsFile);
      return failed;
    }
    records = sortedRecords;
    return Status::Ok();
  }
  log.Continue("Verdichten ...      %");
  Status status;
  {
    // Both handles live only in this block, so they are gone before the files are deleted below.
    FileHandle in(dos);
    FileHandle out(dos);
    status = in.Open(kSortedWordsFile, kOpenRead);
    if (status.ok()) status = out.Create(kCondensedWordsFile);
    if (status.ok()) {
      ByteReader reader(dos, in.Get());
      FileWriter writer(dos, out.Get());
      ProgressField progress(static_cast<uint32_t>(sortedRecords), [&log](int v) { log.Percent(v); });
      Occurrence record;
      Occurrence last;
      bool haveLast = false;
      uint32_t read = 0;
      for (;;) {
        ReadResult r = ReadOccurrence(reader, record);
        if (r == ReadResult::kDamaged) status = reader.Failed() ? reader.status() : Status::Damaged();
        if (r != ReadResult::kRecord) break;
        progress.Handled(++read);
        // The input is sorted, so repeats are neighbours and comparing with the last kept record
        // is enough: haus/3, haus/3, haus/7 leaves two records. haveLast keeps the first record
        // from being compared with an empty one.
        if (haveLast && record.document == last.document && record.length == last.length &&
            std::equal(record.word, record.word + record.length, last.word))
          continue;
        WriteOccurrence(writer, record);
        if (!writer.status().ok()) break;
        last = record;
        haveLast = true;
        ++records;
      }
      if (const Status flushed = writer.Flush(); status.ok()) status = flushed;
    }
    if (const Status closed = out.Close(); status.ok()) status = closed;
  }
  log.Percent(100);
  log.EndLine();
  // The sorted file is deleted even after a failure, so condensing cannot be tried again without a
  // new sort.
  dos.Delete(kSortedWordsFile);
  if (!status.ok()) {
    dos.Delete(kCondensedWordsFile);
    records = 0;
  }
  return status;
}

}  // namespace bvx
