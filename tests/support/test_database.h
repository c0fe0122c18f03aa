// A small database on a test drive for the query and document list tests:
// the catalog, the word index with its prefix table and reference lists,
// and both order files, written as the archive's layouts describe them.
// The text store and line index are written empty.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive/catalog_record.h"
#include "archive/sort_key.h"
#include "dos/byte_order.h"

namespace bvx::test {

// One document to be written; its position in the vector is its number in the index and order
// files. The words are indexed exactly as given, independent of the title, so a test has to fold
// them itself.
struct TestDocument {
  std::string title;
  std::string fileName;
  std::vector<std::string> words;  // folded, code page 437
  uint16_t date = 0;
  uint16_t time = 0;
  uint16_t typeWord = 0x00C0;
  uint32_t size = 100;
};

// Sizes of the prefix table file as written, for tests that check how much of it is loaded.
struct TestDatabaseFiles {
  int32_t prefixTableBytes = 0;  // size of the "$MX" file
  int prefixEntries = 0;
};

// Creates missing parent directories and replaces an existing file; an empty vector leaves a file
// of length 0.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes BASE.$xx under `dir` (a host directory). `nameMode` goes into
// header byte 1.
inline TestDatabaseFiles WriteTestDatabase(const std::filesystem::path& dir, const std::string& base,
                                           const std::vector<TestDocument>& documents, int nameMode = 0) {
  const auto file = [&](const char* ext) { return dir / (base + "." + ext); };
  std::vector<uint8_t> catalog;
  std::map<std::string, std::set<uint16_t>> index;
  for (size_t n = 0; n < documents.size(); ++n) {
    const TestDocument& d = documents[n];
    CatalogRecord record;
    record.typeWord = d.typeWord;
    record.fileDate = d.date;
    record.fileTime = d.time;
    record.fileSize = d.size;
    record.fileName = d.fileName;
    record.title = d.title;
    const CatalogBytes bytes = EncodeCatalogRecord(record);
    catalog.insert(catalog.end(), bytes.begin(), bytes.end());
    // A word repeated in one document is kept once, and the set holds the document numbers in
    // ascending order.
    for (const std::string& word : d.words) index[word].insert(static_cast<uint16_t>(n));
  }
  WriteBytes(file("$DC"), catalog);
  WriteBytes(file("$TX"), {});
  WriteBytes(file("$DB"), {});

  std::vector<uint8_t> records, texts, references, prefix;
  size_t maxLength = 0;
  uint32_t number = 0;
  int entries = 0;
  // The start value differs from the first two bytes of ordinary words, so the first word always
  // opens an entry.
  std::string lastPrefix = "\xFF\xFF";
  // Adds six bytes: the two prefix characters and, low byte first, the number of the first word
  // that has them. 'b', 'r' and 3 give 62 72 03 00 00 00.
  const auto entry = [&](uint8_t a, uint8_t b, uint32_t at) {
    prefix.insert(prefix.end(), {a, b, 0, 0, 0, 0});
    PutLe32(&prefix[prefix.size() - 4], at);
    ++entries;
  };
  // Word order is unsigned byte order (std::map's char order may differ).
  std::vector<std::string> words;
  for (const auto& item : index) words.push_back(item.first);
  std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
    });
  });
  for (const std::string& word : words) {
    const std::set<uint16_t>& docs = index[word];
    // Each word has a record of 11 bytes: length, offset of its reference list, offset of its
    // text, and number of documents. The offsets are the sizes before this word's data is
    // appended, so the record must be filled first. With "ab" in documents 0 and 2 and then "abc"
    // in document 1, the second record holds 3, 4, 2, 1.
    uint8_t record[11];
    record[0] = static_cast<uint8_t>(word.size());
    PutLe32(record + 1, static_cast<uint32_t>(references.size()));
    PutLe32(record + 5, static_cast<uint32_t>(texts.size()));
    PutLe16(record + 9, static_cast<uint16_t>(docs.size()));
    records.insert(records.end(), record, record + 11);
    texts.insert(texts.end(), word.begin(), word.end());
    for (uint16_t d : docs) references.insert(references.end(), {static_cast<uint8_t>(d), static_cast<uint8_t>(d >> 8)});
    // A word of one character is padded with a zero byte, which sorts it before longer words with
    // the same first character.
    const std::string two = word.size() > 1 ? word.substr(0, 2) : word + std::string(1, '\0');
    // Sorted words keep equal prefixes together, so comparing with the previous one is enough.
    // "ab", "abc" and "b" open entries at word 0 and word 2.
    if (two != lastPrefix) entry(static_cast<uint8_t>(two[0]), static_cast<uint8_t>(two[1]), number);
    lastPrefix = two;
    maxLength = std::max(maxLength, word.size());
    ++number;
  }
  // The closing entry carries the total number of words, so the range of the last real prefix has
  // an end too. It is written even when there are no words.
  entry(0xFF, 0xFF, number);
  // The header takes six bytes: the longest word length with the top bit set, the name mode and
  // the word count. A longest word of 5 gives 0x85; lengths above 127 would run into the top bit.
  std::vector<uint8_t> mx = {static_cast<uint8_t>(0x80 | maxLength), static_cast<uint8_t>(nameMode), 0, 0, 0, 0};
  PutLe32(mx.data() + 2, number);
  mx.insert(mx.end(), prefix.begin(), prefix.end());
  WriteBytes(file("$MX"), mx);
  WriteBytes(file("$WX"), records);
  WriteBytes(file("$WT"), texts);
  WriteBytes(file("$WB"), references);

  // An order file is the list of document numbers, two bytes each with the low byte first, sorted
  // by title or by file name.
  const auto order = [&](bool titles) {
    std::vector<uint16_t> numbers(documents.size());
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<uint16_t>(i);
    // The stable sort leaves documents with equal keys in catalog order, so the result is the same
    // on every run.
    std::stable_sort(numbers.begin(), numbers.end(), [&](uint16_t a, uint16_t b) {
      return titles ? SortKey(documents[a].title, kTitleKeyLength) < SortKey(documents[b].title, kTitleKeyLength)
                    : SortKey(documents[a].fileName, kNameKeyLength) < SortKey(documents[b].fileName, kNameKeyLength);
    });
    std::vector<uint8_t> bytes;
    for (uint16_t n : numbers) bytes.insert(bytes.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
    return bytes;
  };
  WriteBytes(file("$DS"), order(true));
  WriteBytes(file("$DN"), order(false));
  // The entry count includes the closing one: three entries make 6 + 3 * 6 = 24 bytes.
  return TestDatabaseFiles{static_cast<int32_t>(mx.size()), entries};
}

}  // namespace bvx::test
