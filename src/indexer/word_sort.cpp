#include "indexer/word_sort.h"

#include <memory>
#include <string>
#include <vector>

#include "archive/file_stream.h"
#include "archive/progress_field.h"
#include "indexer/bucket_files.h"
#include "indexer/byte_reader.h"
#include "indexer/file_handle.h"
#include "indexer/occurrence_record.h"
#include "indexer/sort_area.h"
#include "indexer/word_extractor.h"
#include "indexer/work_files.h"
#include "platform/cp437.h"

namespace bvx {

namespace {

// One input of a merge: the sorted area or a run file.
class MergeSource {
 public:
  virtual ~MergeSource() = default;
  // Loads the next record into Current(); false when exhausted (or after a
  // read failure, see Failed()).
  virtual bool Advance() = 0;
  virtual bool Failed() const { return false; }
  const Occurrence& Current() const { return current_; }

 protected:
  Occurrence current_;
};

class AreaSource : public MergeSource {
 public:
  explicit AreaSource(const SortArea& area) : area_(area) {}
  bool Advance() override {
    if (next_ >= area_.Count()) return false;
    std::span<const uint8_t> r = area_.Record(next_++);
    current_.length = r[0];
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
    if (r == ReadResult::kDamaged) failed_ = true;
    return r == ReadResult::kRecord;
  }
  bool Failed() const override { return failed_; }

 private:
  ByteReader reader_;
  bool failed_ = false;
};

void WriteOccurrence(FileWriter& out, const Occurrence& r) {
  uint8_t bytes[kMaxOccurrenceSize];
  uint32_t size = EncodeOccurrence(r.Word(), r.document, bytes);
  out.Write(bytes, size);
}

// Merges the sources in record order into `out`. False on a read failure
// of a source; write failures are in out.status().
bool MergeSources(std::vector<MergeSource*>& sources, FileWriter& out, ProgressField& progress) {
  std::vector<MergeSource*> live;
  for (MergeSource* s : sources) {
    if (s->Advance()) live.push_back(s);
    else if (s->Failed()) return false;
  }
  uint32_t written = 0;
  while (!live.empty()) {
    size_t best = 0;
    for (size_t i = 1; i < live.size(); ++i) {
      const Occurrence& a = live[i]->Current();
      const Occurrence& b = live[best]->Current();
      if (CompareOccurrences(a.Word(), a.document, b.Word(), b.document) < 0) best = i;
    }
    WriteOccurrence(out, live[best]->Current());
    if (!out.status().ok()) return true;
    progress.Handled(++written);
    if (!live[best]->Advance()) {
      if (live[best]->Failed()) return false;
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(best));
    }
  }
  return true;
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

  // Sorts bucket b into the output; false on a failure.
  bool Sort(int bucket) {
    log_.Continue(Format("PASS: %d, ", bucket));
    FileHandle input(dos_);
    if (!input.Open(BucketFileName(bucket), kOpenRead)) return false;
    area_.Clear();
    runs_ = 0;
    spills_ = 0;
    int64_t spilled = 0;
    ByteReader reader(dos_, input.Get());
    Occurrence record;
    for (;;) {
      ReadResult r = ReadOccurrence(reader, record);
      if (r == ReadResult::kEnd) break;
      if (r == ReadResult::kDamaged || !area_.Place(record)) return false;
      if (area_.NeedsSpill()) {
        spilled += area_.Count();
        if (!Spill()) return false;
      }
    }
    input.Close();
    const int64_t total = spilled + area_.Count();

    if (runs_ > 0) log_.Continue("          ");
    log_.Continue(platform::Cp437(Format("%lld Wörter, Sortierung ...      %%", total)));
    area_.Sort([this](int v) { log_.Percent(v); });
    log_.Percent(100);
    log_.EndLine();

    if (runs_ == 0) {
      for (uint32_t i = 0; i < area_.Count(); ++i) {
        std::span<const uint8_t> r = area_.Record(i);
        output_.Write(r.data(), r.size());
      }
      result_.recordsSorted += area_.Count();
      return output_.status().ok();
    }
    log_.Continue("          Erstellen Ausgabedatei ...      %");
    bool ok = MergeRuns(output_, true, total);
    DeleteRuns();
    log_.Percent(100);
    log_.EndLine();
    if (ok) result_.recordsSorted += total;
    return ok && output_.status().ok();
  }

  void DeleteRuns() {
    for (int i = 1; i <= kMaxRunFiles + 1; ++i) dos_.Delete(RunFileName(i));
    runs_ = 0;
  }

 private:
  // Writes the sorted area as the next run file and empties the area.
  bool Spill() {
    if (runs_ == kMaxRunFiles && !MergeEightRuns()) return false;
    if (spills_++ > 0) log_.Continue("         ");
    const std::string name = RunFileName(runs_ + 1);
    log_.Continue(" *** Arbeitsdatei " + name + " wird angelegt ...      %");
    area_.Sort([this](int v) { log_.Percent(v); });
    FileHandle run(dos_);
    if (!run.Create(name)) return false;
    ++runs_;
    ++result_.runFilesWritten;
    FileWriter out(dos_, run.Get());
    for (uint32_t i = 0; i < area_.Count(); ++i) {
      std::span<const uint8_t> r = area_.Record(i);
      out.Write(r.data(), r.size());
    }
    if (!out.Flush().ok() || run.Close() != 0) return false;
    log_.EndLine(platform::Cp437(Format("%lld Wörter", area_.Count())));
    runRecords_[runs_ - 1] = area_.Count();
    area_.Clear();
    return true;
  }

  // The eight run files become one: merged into a ninth file that then
  // takes the name of run 1.
  bool MergeEightRuns() {
    int64_t total = 0;
    for (int i = 0; i < kMaxRunFiles; ++i) total += runRecords_[i];
    log_.Continue(platform::Cp437("          *** Arbeitsdateien 1-8 werden zusammengefaßt ...      %"));
    const std::string merged = RunFileName(kMaxRunFiles + 1);
    FileHandle target(dos_);
    if (!target.Create(merged)) return false;
    FileWriter out(dos_, target.Get());
    if (!MergeRuns(out, false, total) || !out.Flush().ok() || target.Close() != 0) return false;
    for (int i = 1; i <= kMaxRunFiles; ++i)
      if (dos_.Delete(RunFileName(i)) != 0) return false;
    if (dos_.Rename(merged, RunFileName(1)) != 0) return false;
    log_.Percent(100);
    log_.EndLine();
    runs_ = 1;
    runRecords_[0] = total;
    ++result_.runFilesWritten;
    ++result_.runMerges;
    return true;
  }

  // Merges the run files (and the area when `withArea`) into `out`.
  bool MergeRuns(FileWriter& out, bool withArea, int64_t total) {
    std::vector<std::unique_ptr<FileHandle>> handles;
    std::vector<std::unique_ptr<MergeSource>> owned;
    std::vector<MergeSource*> sources;
    if (withArea) {
      owned.push_back(std::make_unique<AreaSource>(area_));
      sources.push_back(owned.back().get());
    }
    for (int i = 1; i <= runs_; ++i) {
      handles.push_back(std::make_unique<FileHandle>(dos_));
      if (!handles.back()->Open(RunFileName(i), kOpenRead)) return false;
      owned.push_back(std::make_unique<FileSource>(dos_, handles.back()->Get()));
      sources.push_back(owned.back().get());
    }
    ProgressField progress(static_cast<uint32_t>(total), [this](int v) { log_.Percent(v); });
    return MergeSources(sources, out, progress) && out.status().ok();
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

int SortRunWords(Dos& dos, WorkMemory memory, IndexLog& log, SortResult& result) {
  result = SortResult{};
  FileHandle sorted(dos);
  bool ok = sorted.Create(kSortedWordsFile);
  if (ok) {
    FileWriter output(dos, sorted.Get());
    BucketSorter sorter(dos, memory, log, output, result);
    for (int bucket = 1; bucket <= 6 && ok; ++bucket) {
      ok = sorter.Sort(bucket);
      if (!ok) {
        sorter.DeleteRuns();
        log.EndLine();
      }
    }
    ok = output.Flush().ok() && ok;
  }
  ok = sorted.Close() == 0 && ok;
  DeleteBucketFiles(dos);
  if (!ok) {
    dos.Delete(kSortedWordsFile);
    return kRunWriteError;
  }
  return kRunOk;
}

int CondenseRunWords(Dos& dos, bool anyTableOverflowed, int64_t sortedRecords, IndexLog& log, int64_t& records) {
  records = 0;
  if (!anyTableOverflowed) {
    dos.Delete(kCondensedWordsFile);
    if (dos.Rename(kSortedWordsFile, kCondensedWordsFile) != 0) {
      dos.Delete(kSortedWordsFile);
      return kRunWriteError;
    }
    records = sortedRecords;
    return kRunOk;
  }
  log.Continue("Verdichten ...      %");
  bool ok = true;
  {
    FileHandle in(dos);
    FileHandle out(dos);
    ok = in.Open(kSortedWordsFile, kOpenRead) && out.Create(kCondensedWordsFile);
    if (ok) {
      ByteReader reader(dos, in.Get());
      FileWriter writer(dos, out.Get());
      ProgressField progress(static_cast<uint32_t>(sortedRecords), [&log](int v) { log.Percent(v); });
      Occurrence record;
      Occurrence last;
      bool haveLast = false;
      uint32_t read = 0;
      for (;;) {
        ReadResult r = ReadOccurrence(reader, record);
        if (r != ReadResult::kRecord) {
          ok = r == ReadResult::kEnd;
          break;
        }
        progress.Handled(++read);
        if (haveLast && record.document == last.document && record.length == last.length &&
            std::equal(record.word, record.word + record.length, last.word))
          continue;
        WriteOccurrence(writer, record);
        if (!writer.status().ok()) break;
        last = record;
        haveLast = true;
        ++records;
      }
      ok = writer.Flush().ok() && ok;
    }
    ok = out.Close() == 0 && ok;
  }
  log.Percent(100);
  log.EndLine();
  dos.Delete(kSortedWordsFile);
  if (!ok) {
    dos.Delete(kCondensedWordsFile);
    records = 0;
    return kRunWriteError;
  }
  return kRunOk;
}

}  // namespace bvx
