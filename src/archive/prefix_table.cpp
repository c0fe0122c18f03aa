/*
 * Derives the table of two-byte word prefixes from a sorted word index in one pass, and loads such
 * a table back with its structure checked. Building gathers all entries in memory before it
 * creates the output, so a damaged index or too many entries leave an existing file untouched.
 * Both directions share the entry coding and the closing entry that carries the word count.
 */
#include "archive/prefix_table.h"

#include <algorithm>

#include "dos/byte_order.h"
#include "archive/file_handle.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "archive/word_reader.h"
#include "dos/dos.h"

namespace bvx {
namespace {

// The number takes no part, so of two entries with the same prefix neither is less; the reader
// relies on this to refuse duplicates.
bool LessPrefix(const PrefixEntry& a, const PrefixEntry& b) {
  return a.first != b.first ? a.first < b.first : a.second < b.second;
}

Status ScanWords(Dos& dos, const PrefixTableFiles& files, const ProgressFn& show, std::vector<PrefixEntry>& entries,
                 uint32_t& words, int& longest) {
  FileHandle wx(dos);
  if (const Status s = wx.Open(files.wordRecords, kOpenRead); !s.ok()) return s;
  FileHandle wt(dos);
  if (const Status s = wt.Open(files.wordTexts, kOpenRead); !s.ok()) return s;
  const int64_t wxSize = FileSizeOf(dos, wx.Get());
  const int64_t wtSize = FileSizeOf(dos, wt.Get());
  if (wxSize < 0 || wtSize < 0) return Status::ReadFailed(dos.LastError());

  WordReader reader(dos, wx.Get(), wt.Get(), static_cast<uint32_t>(wxSize), static_cast<uint32_t>(wtSize));
  ProgressField progress(reader.recordCount(), show);
  Word word;
  std::string previous;
  for (;;) {
    if (const Status s = reader.Next(word); !s.ok()) return s;
    if (reader.AtEnd()) break;
    // The count already includes the word just read, so the first word is not compared. Equal
    // neighbours are refused as well as falling ones.
    if (reader.wordsRead() > 1 && CompareWords(previous, word.text) >= 0) return Status::Damaged();
    const PrefixEntry prefix = PrefixOf(word.text, reader.wordsRead() - 1);
    // No word begins with the end entry's bytes: its block would stand
    // twice, and the table could not be read back.
    if (prefix.first == kPrefixEndByte && prefix.second == kPrefixEndByte) return Status::Damaged();
    // Only the first word of a block makes an entry: the words ab, ac, ba give ab with 0 and ba
    // with 2, then the end entry with 3.
    if (entries.empty() || entries.back().first != prefix.first || entries.back().second != prefix.second) {
      entries.push_back(prefix);
    }
    // The length is taken before the move below, which leaves the text unspecified.
    longest = std::max(longest, static_cast<int>(word.text.size()));
    previous = std::move(word.text);
    progress.Handled(reader.wordsRead());
  }
  words = reader.wordsRead();
  // With the word count as its number, the last real block also ends where the next entry begins.
  // An index without words gives this entry alone, with 0.
  entries.push_back({kPrefixEndByte, kPrefixEndByte, words});
  return Status::Ok();
}

}  // namespace

std::array<uint8_t, kPrefixEntrySize> EncodePrefixEntry(const PrefixEntry& entry) {
  std::array<uint8_t, kPrefixEntrySize> b{};
  b[0] = entry.first;
  b[1] = entry.second;
  PutLe32(&b[2], entry.number);
  return b;
}

PrefixEntry DecodePrefixEntry(const uint8_t* bytes) { return {bytes[0], bytes[1], GetLe32(&bytes[2])}; }

PrefixEntry PrefixOf(std::string_view word, uint32_t number) {
  const auto first = word.empty() ? uint8_t{0} : static_cast<uint8_t>(word[0]);
  const auto second = word.size() < 2 ? uint8_t{0} : static_cast<uint8_t>(word[1]);
  return {first, second, number};
}

PrefixTableFiles PrefixTableFiles::Of(std::string_view base) {
  return {DatabaseFileName(base, DbFile::kWordRecords), DatabaseFileName(base, DbFile::kWordTexts),
          DatabaseFileName(base, DbFile::kPrefixTable)};
}

Status BuildPrefixTable(Dos& dos, const PrefixTableFiles& files, int maxWordLength, uint8_t byte1,
                        const ProgressFn& show, DatabaseHeader& written) {
  std::vector<PrefixEntry> entries;
  uint32_t words = 0;
  // The caller's maximum is only a lower bound, brought into the mask's range here; the scan
  // raises it when it meets a longer word.
  int longest = std::clamp(maxWordLength, 0, static_cast<int>(kMaxWordLengthMask));
  if (const Status s = ScanWords(dos, files, show, entries, words, longest); !s.ok()) return s;
  // The end entry counts too: 65535 / 6 allows 10922 entries, so at most 10921 prefixes fit.
  if (entries.size() > kMaxPrefixTableEntries) return Status::TooLarge();

  const DatabaseHeader header{HeaderByte0(longest), byte1, words};
  std::vector<uint8_t> bytes;
  bytes.reserve(kDatabaseHeaderSize + entries.size() * kPrefixEntrySize);
  const auto head = EncodeDatabaseHeader(header);
  bytes.insert(bytes.end(), head.begin(), head.end());
  for (const PrefixEntry& e : entries) {
    const auto b = EncodePrefixEntry(e);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }

  FileHandle file(dos);
  Status s = file.Create(files.table);
  if (!s.ok()) return s;
  FileWriter writer(dos, file.Get());
  writer.Write(bytes.data(), bytes.size());
  s = writer.Flush();
  // The file is closed even after a failed write, before it is deleted below; a write error takes
  // precedence over a close error.
  if (const Status closed = file.Close(); s.ok()) s = closed;
  if (!s.ok()) {
    dos.Delete(files.table);
    return s;
  }
  if (show) show(100);
  written = header;
  return Status::Ok();
}

Status ReadPrefixTable(Dos& dos, std::string_view base, DatabaseHeader& header, std::vector<PrefixEntry>& entries) {
  entries.clear();
  FileHandle mx(dos);
  if (const Status s = mx.Open(DatabaseFileName(base, DbFile::kPrefixTable), kOpenRead); !s.ok()) return s;
  const int64_t size = FileSizeOf(dos, mx.Get());
  if (size < 0) return Status::ReadFailed(dos.LastError());
  // The smallest valid table is 6 + 6 = 12 bytes, the header and the end entry. This minimum also
  // guarantees that the last entry taken below exists.
  if (size < kDatabaseHeaderSize + kPrefixEntrySize || (size - kDatabaseHeaderSize) % kPrefixEntrySize != 0 ||
      size > kDatabaseHeaderSize + kMaxPrefixTableEntries * kPrefixEntrySize) {
    return Status::Damaged();
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  FileReader reader(dos, mx.Get());
  if (reader.Read(bytes.data(), bytes.size()) != bytes.size()) {
    return reader.status().ok() ? Status::ReadFailed() : reader.status();
  }
  // The header and entries are handed over before the checks that follow, so after a Damaged
  // result the caller may hold values that failed them.
  header = DecodeDatabaseHeader(bytes.data());
  for (size_t at = kDatabaseHeaderSize; at < bytes.size(); at += kPrefixEntrySize) {
    entries.push_back(DecodePrefixEntry(&bytes[at]));
  }
  for (size_t i = 1; i < entries.size(); ++i) {
    // Equal numbers are refused too, as they would mean a prefix without words.
    if (!LessPrefix(entries[i - 1], entries[i]) || entries[i].number <= entries[i - 1].number) return Status::Damaged();
  }
  const PrefixEntry& last = entries.back();
  if (last.first != kPrefixEndByte || last.second != kPrefixEndByte || last.number != header.wordCount) {
    return Status::Damaged();
  }
  return Status::Ok();
}

}  // namespace bvx
