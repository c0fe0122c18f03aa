#include "archive/damage_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "archive/catalog_record.h"
#include "archive/database_header.h"
#include "archive/document_kind.h"
#include "archive/file_stream.h"
#include "archive/line_index.h"
#include "archive/line_record.h"
#include "archive/prefix_table.h"
#include "archive/sort_key.h"
#include "archive/word_record.h"
#include "dos/byte_order.h"
#include "dos/dos.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

// Every document has a source file name, and a type word of the kinds
// and line codings a reader knows.
bool KnownTypeWord(uint16_t typeWord) {
  if (typeWord > 0xFF || (typeWord & kKindMask) > kKindDbase) return false;
  return (typeWord & kKindMask) == kKindTarvo || (typeWord & (kSixBitFlag | kPackedFlag)) != 0;
}

constexpr uint32_t kOldRecordExtra = 9;

// A word index of up to this many words is checked whole; a larger one by
// the sample of WordSample, whose stride adds this many words (each with
// the one before it) to the ends of the prefix blocks.
constexpr uint32_t kWholeWordIndex = 4096;
constexpr uint32_t kStrideSamples = 256;
// Order files of up to this many documents are tested whole for their
// order; longer ones at the same stride of neighbouring pairs and the last
// pair. Whether each holds every document once is tested whole.
constexpr uint32_t kWholeOrderFiles = 4096;
// A sampled file up to this length is still read through a full buffer (a
// few reads in all); a longer one through a small buffer, since a read of
// a few bytes costs about what one of a few kilobytes does, and the
// samples lie far apart.
constexpr uint32_t kSampleWholeReadLength = 512 * 1024;
constexpr size_t kSampleBufferSize = 512;
// Samples closer together than this on average (a table of many prefix
// blocks) are read through the full buffer too: one read serves many.
constexpr uint64_t kDenseSampleSpacing = 8 * 1024;

class DamageCheck {
 public:
  DamageCheck(Dos& dos, const OpenDatabaseFiles& files) : dos_(dos), files_(files) {}

  DamageFinding Run() {
    if (Open(DbFile::kCatalog) && !CheckCatalog()) return finding_;
    if (Open(DbFile::kPrefixTable) && CheckPrefixTable() && Open(DbFile::kWordRecords)) CheckWordRecords();
    return finding_;
  }

 private:
  bool Open(DbFile f) const { return files_.Handle(f) >= 0; }
  uint32_t Length(DbFile f) const { return files_.Length(f); }
  bool Damaged(DbFile f) {
    finding_ = {true, f};
    return false;
  }
  // Reads exactly `n` bytes at `offset` through `reader`, inside the trusted length.
  bool ReadAt(FileReader& reader, DbFile f, uint32_t offset, void* data, uint32_t n) {
    if (offset > Length(f) || n > Length(f) - offset) return false;
    reader.Seek(offset);
    return reader.Read(data, n) == n;
  }
  bool ReadWhole(DbFile f, std::vector<uint8_t>& bytes) {
    bytes.resize(Length(f));
    if (bytes.empty()) return true;
    FileReader reader(dos_, files_.Handle(f));
    return reader.Read(bytes.data(), bytes.size()) == bytes.size();
  }

  // The catalog, then its order files: these are read first, so that the
  // catalog is read once, keeping only the records their order test needs.
  bool CheckCatalog() {
    const uint32_t size = Length(DbFile::kCatalog);
    if (size % kCatalogRecordSize != 0 || size / kCatalogRecordSize > kMaxDocuments) return Damaged(DbFile::kCatalog);
    documents_ = size / kCatalogRecordSize;
    std::array<OrderFile, 2> orders;
    orders[0].file = DbFile::kTitleOrder;
    orders[1].file = DbFile::kNameOrder;
    for (OrderFile& order : orders)
      if (Open(order.file)) ReadOrderFile(order);
    KeepRecordsFor(orders);
    if (!CheckRecords()) return false;
    for (const OrderFile& order : orders)
      if (Open(order.file) && !CheckOrder(order)) return Damaged(order.file);
    return true;
  }

  // Every record: its fields, its stretch in the text store and its line
  // index entries.
  bool CheckRecords() {
    const bool haveText = Open(DbFile::kTextStore);
    const bool haveIndex = Open(DbFile::kLineIndex);
    if (haveIndex && Length(DbFile::kLineIndex) % kLineIndexEntrySize != 0) return Damaged(DbFile::kLineIndex);
    // Read through a buffer, not whole: a damaged line index may be of any size.
    FileReader index(dos_, haveIndex ? files_.Handle(DbFile::kLineIndex) : -1);
    // Through a buffer: a catalog of thousands of documents is megabytes.
    FileReader catalog(dos_, files_.Handle(DbFile::kCatalog));
    size_t nextKept = 0;
    for (uint32_t d = 0; d < documents_; ++d) {
      const uint8_t* record = catalog.View(kCatalogRecordSize);
      if (record == nullptr) return Damaged(DbFile::kCatalog);
      if (nextKept < kept_.size() && kept_[nextKept] == d)
        std::memcpy(&keptRecords_[nextKept++ * kCatalogRecordSize], record, kCatalogRecordSize);
      const CatalogRecord r = DecodeCatalogRecordWithoutTitle(record);
      const uint64_t end = uint64_t{r.dataOffset} + r.stretchLength;
      if (r.headerLength < 0 || r.indexEntries < 0 ||
          r.firstLineOffset != uint64_t{r.dataOffset} + static_cast<uint16_t>(r.headerLength) ||
          r.firstLineOffset > end || r.lineCount > (end - r.firstLineOffset) / kLineHeaderSize ||
          static_cast<uint32_t>(r.indexEntries) != IndexEntriesFor(r.lineCount) || r.indexOffset % kLineIndexEntrySize ||
          !KnownTypeWord(r.typeWord) || r.fileName.empty())
        return Damaged(DbFile::kCatalog);
      if (haveText && end > Length(DbFile::kTextStore)) return Damaged(DbFile::kTextStore);
      if (!haveIndex) continue;
      const uint64_t indexEnd = uint64_t{r.indexOffset} + uint64_t{kLineIndexEntrySize} * r.indexEntries;
      if (indexEnd > Length(DbFile::kLineIndex)) return Damaged(DbFile::kLineIndex);
      index.Seek(r.indexOffset);
      for (int16_t k = 0; k < r.indexEntries; ++k) {
        uint8_t bytes[kLineIndexEntrySize];
        if (index.Read(bytes, sizeof bytes) != sizeof bytes) return Damaged(DbFile::kLineIndex);
        const uint32_t entry = GetLe32(bytes);
        if ((k == 0 && entry != r.firstLineOffset) || entry < r.firstLineOffset || entry >= end)
          return Damaged(DbFile::kLineIndex);
      }
    }
    return true;
  }

  // An order file as read before the catalog: whether it holds every
  // document once, and the positions whose order with the next one is
  // tested.
  struct OrderFile {
    DbFile file = DbFile::kTitleOrder;
    std::vector<uint8_t> bytes;
    bool permutation = false;
    std::vector<uint32_t> tested;
    uint16_t At(uint32_t i) const { return GetLe16(&bytes[2 * size_t{i}]); }
  };

  void ReadOrderFile(OrderFile& order) {
    if (Length(order.file) != 2 * documents_ || !ReadWhole(order.file, order.bytes)) return;
    std::vector<bool> seen(documents_, false);
    for (uint32_t i = 0; i < documents_; ++i) {
      const uint16_t number = order.At(i);
      if (number >= documents_ || seen[number]) return;
      seen[number] = true;
    }
    order.permutation = true;
    if (documents_ < 2) return;
    if (documents_ <= kWholeOrderFiles) {
      order.tested.resize(documents_ - 1);
      std::iota(order.tested.begin(), order.tested.end(), 0);
      return;
    }
    for (uint32_t k = 0; k < kStrideSamples; ++k)
      order.tested.push_back(static_cast<uint32_t>(uint64_t{documents_ - 1} * k / kStrideSamples));
    order.tested.push_back(documents_ - 2);
  }

  // The documents of the tested pairs, ascending, and room for their records.
  void KeepRecordsFor(const std::array<OrderFile, 2>& orders) {
    for (const OrderFile& order : orders)
      for (const uint32_t i : order.tested) {
        kept_.push_back(order.At(i));
        kept_.push_back(order.At(i + 1));
      }
    std::sort(kept_.begin(), kept_.end());
    kept_.erase(std::unique(kept_.begin(), kept_.end()), kept_.end());
    keptRecords_.resize(kept_.size() * kCatalogRecordSize);
  }

  const char* KeptRecord(uint16_t document) const {
    const size_t at = static_cast<size_t>(std::lower_bound(kept_.begin(), kept_.end(), document) - kept_.begin());
    return reinterpret_cast<const char*>(&keptRecords_[at * kCatalogRecordSize]);
  }

  // Every document once, in the order of its key.
  bool CheckOrder(const OrderFile& order) const {
    if (!order.permutation) return false;
    const bool titles = order.file == DbFile::kTitleOrder;
    const size_t maxLength = titles ? kTitleKeyLength : kNameKeyLength;
    auto text = [this, titles](uint16_t document) {
      const char* field = KeptRecord(document);
      return titles ? std::string_view(field + kTitleFieldOffset, kTitleFieldSize)
                    : std::string_view(field + kFileNameFieldOffset, kFileNameFieldSize);
    };
    for (const uint32_t i : order.tested)
      if (CompareSortKeys(text(order.At(i)), text(order.At(i + 1)), maxLength) > 0) return false;
    return true;
  }

  // False (and no damage) for a table in the predecessor's format.
  bool CheckPrefixTable() {
    const uint32_t size = Length(DbFile::kPrefixTable);
    std::vector<uint8_t> bytes;
    if (size == 0 || size > kMaxPrefixTableBytes || !ReadWhole(DbFile::kPrefixTable, bytes))
      return Damaged(DbFile::kPrefixTable);
    if ((bytes[0] & kCurrentFormatBit) == 0) {
      CheckPredecessorFormat(bytes[0]);
      return false;
    }
    if (size < kDatabaseHeaderSize) return Damaged(DbFile::kPrefixTable);
    header_ = DecodeDatabaseHeader(bytes.data());
    const uint32_t entries = (size - kDatabaseHeaderSize) / kPrefixEntrySize;
    if ((size - kDatabaseHeaderSize) % kPrefixEntrySize != 0 || entries == 0)
      return Damaged(DbFile::kPrefixTable);
    for (uint32_t k = 0; k < entries; ++k) {
      const PrefixEntry e = DecodePrefixEntry(&bytes[kDatabaseHeaderSize + size_t{k} * kPrefixEntrySize]);
      if (!prefixes_.empty()) {
        const PrefixEntry& p = prefixes_.back();
        const bool ascending = p.first != e.first ? p.first < e.first : p.second < e.second;
        if (!ascending || e.number <= p.number) return Damaged(DbFile::kPrefixTable);
      } else if (e.number != 0) {
        return Damaged(DbFile::kPrefixTable);
      }
      prefixes_.push_back(e);
    }
    const PrefixEntry& last = prefixes_.back();
    if (last.first != kPrefixEndByte || last.second != kPrefixEndByte || last.number != header_.wordCount)
      return Damaged(DbFile::kPrefixTable);
    return true;
  }

  // The predecessor's format stores its word record length in byte 0, at
  // least 9 more than a word: a header with less (a zeroed table, another
  // file in its place) is damage rather than an old database.
  void CheckPredecessorFormat(uint8_t byte0) {
    if ((byte0 & kMaxWordLengthMask) < kOldRecordExtra + 1) Damaged(DbFile::kPrefixTable);
  }

  bool CheckWordRecords() {
    const uint32_t words = header_.wordCount;
    if (Length(DbFile::kWordRecords) != uint64_t{words} * kWordRecordSize) return Damaged(DbFile::kWordRecords);
    const bool haveTexts = Open(DbFile::kWordTexts);
    const bool haveReferences = Open(DbFile::kReferences);
    if (haveReferences && Length(DbFile::kReferences) % 2 != 0) return Damaged(DbFile::kReferences);
    if (words <= kWholeWordIndex) return CheckEveryWord(words, haveTexts, haveReferences);
    std::vector<uint32_t> sample = WordSample(words);
    auto reader = [this, &sample](DbFile f, bool open) {
      const bool full = Length(f) <= kSampleWholeReadLength || Length(f) / sample.size() < kDenseSampleSpacing;
      return FileReader(dos_, open ? files_.Handle(f) : -1, 0, full ? kStreamBufferSize : kSampleBufferSize);
    };
    FileReader records = reader(DbFile::kWordRecords, true);
    FileReader texts = reader(DbFile::kWordTexts, haveTexts);
    FileReader lists = reader(DbFile::kReferences, haveReferences);
    size_t block = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
      const uint32_t n = sample[i];
      // The order test needs the word just before; elsewhere it starts afresh.
      if (i == 0 || sample[i - 1] + 1 != n) previousLength_ = 0;
      records.Seek(n * kWordRecordSize);
      if (!CheckWord(records, texts, lists, n, block, haveTexts, haveReferences)) return false;
    }
    return true;
  }

  bool CheckEveryWord(uint32_t words, bool haveTexts, bool haveReferences) {
    FileReader records(dos_, files_.Handle(DbFile::kWordRecords));
    FileReader texts(dos_, haveTexts ? files_.Handle(DbFile::kWordTexts) : -1);
    FileReader lists(dos_, haveReferences ? files_.Handle(DbFile::kReferences) : -1);
    size_t block = 0;
    previousLength_ = 0;
    for (uint32_t n = 0; n < words; ++n)
      if (!CheckWord(records, texts, lists, n, block, haveTexts, haveReferences)) return false;
    return true;
  }

  // The record `n` at the position of `records`: its fields, its text and
  // its list. `block` is the prefix block of the word before, moved on.
  bool CheckWord(FileReader& records, FileReader& texts, FileReader& lists, uint32_t n, size_t& block,
                 bool haveTexts, bool haveReferences) {
    const uint8_t* bytes = records.View(kWordRecordSize);
    if (bytes == nullptr) return Damaged(DbFile::kWordRecords);
    const WordRecord r = DecodeWordRecord(bytes);
    if (r.length == 0 || r.length > kMaxWordLength || r.referenceCount == 0) return Damaged(DbFile::kWordRecords);
    while (block + 1 < prefixes_.size() && prefixes_[block + 1].number <= n) ++block;
    if (haveTexts && !WordTextFits(texts, r, prefixes_[block])) return Damaged(DbFile::kWordTexts);
    if (haveReferences && !ListFits(lists, r)) return Damaged(DbFile::kReferences);
    return true;
  }

  // The record numbers a large word index is checked at, ascending: the
  // first and last word of every prefix block, words at an even stride and
  // the last word, each with the word before it.
  std::vector<uint32_t> WordSample(uint32_t words) const {
    std::vector<uint32_t> picked;
    picked.reserve(4 * prefixes_.size() + 2 * kStrideSamples + 2);
    auto pick = [&picked](uint32_t n) {
      if (n > 0) picked.push_back(n - 1);
      picked.push_back(n);
    };
    for (size_t k = 0; k + 1 < prefixes_.size(); ++k) {
      const uint32_t first = prefixes_[k].number, end = std::min(prefixes_[k + 1].number, words);
      if (first >= end) continue;
      pick(first);
      if (end - 1 > first) pick(end - 1);
    }
    const auto strideBegin = static_cast<std::ptrdiff_t>(picked.size());
    for (uint32_t i = 0; i < kStrideSamples; ++i) pick(static_cast<uint32_t>(uint64_t{words} * i / kStrideSamples));
    pick(words - 1);
    // Both runs ascend where the prefix numbers do, as in every whole
    // table: merged, not sorted.
    const auto middle = picked.begin() + strideBegin;
    if (std::is_sorted(picked.begin(), middle) && std::is_sorted(middle, picked.end()))
      std::inplace_merge(picked.begin(), middle, picked.end());
    else
      std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    return picked;
  }

  // The word's text lies in the word texts, starts with the two bytes its
  // prefix block says, and sorts after the word before it, which it then
  // replaces.
  bool WordTextFits(FileReader& texts, const WordRecord& r, const PrefixEntry& block) {
    if (r.textOffset > Length(DbFile::kWordTexts) || r.length > Length(DbFile::kWordTexts) - r.textOffset)
      return false;
    texts.Seek(r.textOffset);
    const uint8_t* text = texts.View(r.length);
    if (text == nullptr) return false;
    const uint8_t second = r.length >= 2 ? text[1] : uint8_t{0};
    if (text[0] != block.first || second != block.second) return false;
    if (previousLength_ != 0) {
      const int c = std::memcmp(previous_.data(), text, std::min<size_t>(previousLength_, r.length));
      if (c > 0 || (c == 0 && previousLength_ >= r.length)) return false;
    }
    std::memcpy(previous_.data(), text, r.length);
    previousLength_ = r.length;
    return true;
  }

  // The word's reference list lies in the reference file, ascends strictly
  // and names documents of the catalog.
  bool ListFits(FileReader& lists, const WordRecord& r) {
    if (uint64_t{r.referenceOffset} + 2 * uint64_t{r.referenceCount} > Length(DbFile::kReferences)) return false;
    lists.Seek(r.referenceOffset);
    const size_t bytes = 2 * size_t{r.referenceCount};
    const uint8_t* entry = lists.View(bytes);
    if (entry == nullptr) {  // longer than the reader's buffer: read whole
      if (list_.size() < bytes) list_.resize(bytes);
      if (lists.Read(list_.data(), bytes) != bytes) return false;
      entry = list_.data();
    }
    // Strictly ascending, so the last number is the largest: one test of
    // the catalog's count for the whole list.
    uint32_t last = GetLe16(entry);
    bool ascending = true;
    for (uint16_t k = 1; k < r.referenceCount; ++k) {
      entry += 2;
      const uint32_t number = entry[0] | entry[1] << 8;
      ascending &= number > last;
      last = number;
    }
    return ascending && (!Open(DbFile::kCatalog) || last < documents_);
  }

  Dos& dos_;
  const OpenDatabaseFiles& files_;
  DamageFinding finding_;
  uint32_t documents_ = 0;
  // The catalog records the order files' test reads, by ascending
  // document number.
  std::vector<uint16_t> kept_;
  std::vector<uint8_t> keptRecords_;
  DatabaseHeader header_;
  std::vector<PrefixEntry> prefixes_;
  std::vector<uint8_t> list_;  // a reference list longer than the reader's buffer
  std::array<uint8_t, kMaxWordLength> previous_;  // the word before the one checked
  size_t previousLength_ = 0;
};

// What the check's result depends on: this version of the check, and for
// each file whether it is open, its stamp and its trusted length; "" when
// the host cannot vouch for the stamp of an open file.
std::string CheckKey(Dos& dos, const OpenDatabaseFiles& files) {
  std::string key = "damage check 1";
  for (size_t f = 0; f < files.handle.size(); ++f) {
    if (files.handle[f] < 0) {
      key += '\0';
      continue;
    }
    const std::string stamp = dos.SettledStamp(files.handle[f]);
    if (stamp.empty()) return "";
    uint8_t length[4];
    PutLe32(length, files.length[f]);
    key += '\1';
    key += stamp;
    key.append(reinterpret_cast<const char*>(length), sizeof length);
  }
  return key;
}

}  // namespace

DamageFinding FindDamage(Dos& dos, const OpenDatabaseFiles& files) {
  // Files that passed as they are now pass again: their stamps change with
  // any change of them, by this program or another.
  const std::string key = CheckKey(dos, files);
  if (!key.empty() && dos.PassedBefore(key)) return {};
  const DamageFinding finding = DamageCheck(dos, files).Run();
  if (!finding.damaged && !key.empty()) dos.RecordPassed(key);
  return finding;
}

std::string DamagedFileText(std::string_view base, DbFile file) {
  const size_t cut = base.find_last_of(":\\/");
  const std::string_view name = cut == std::string_view::npos ? base : base.substr(cut + 1);
  return "(Datei " + std::string(name) + "." + std::string(Extension(file)) + ")";
}

std::string DamageMessage(std::string_view base, DbFile file) {
  return platform::Cp437(kDamagedText) + " " + DamagedFileText(base, file);
}

}  // namespace bvx
