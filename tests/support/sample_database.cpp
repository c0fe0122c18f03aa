/*
 * Builds a database in two stages. The documents are written to the text store, line index and
 * catalog while their words are gathered in memory; the word index, prefix table and order files
 * are then derived. The later steps read files by name, so the earlier handles are closed before
 * them. The first failing status ends the build and is returned, and files made up to then stay.
 */
#include "support/sample_database.h"

#include <map>
#include <set>

#include "archive/catalog.h"
#include "archive/file_set.h"
#include "archive/order_builder.h"
#include "archive/prefix_table.h"
#include "archive/text_store.h"
#include "archive/word_index_writer.h"

namespace bvx::test {

// Splits at every character that is not an ASCII letter or digit, so "Brief 12/A" gives "brief",
// "12", "a". Bytes above 127, such as code page umlauts, also separate words.
std::vector<std::string> SampleWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // The added blank ends a word that reaches the end of the line.
  for (const char ch : line + " ") {
    const char c = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      // A longer run is cut to its first 50 characters; the rest is skipped and does not start a
      // new word.
      if (word.size() < 50) word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

Status BuildSampleDatabase(Dos& dos, const std::string& base, const std::vector<SampleDocument>& documents,
                           std::vector<uint8_t>& workMemory) {
  if (Status s = CreateDocumentFiles(dos, base); !s.ok()) return s;
  const int tx = dos.Open(DatabaseFileName(base, DbFile::kTextStore), kOpenReadWrite);
  const int db = dos.Open(DatabaseFileName(base, DbFile::kLineIndex), kOpenReadWrite);
  const int dc = dos.Open(DatabaseFileName(base, DbFile::kCatalog), kOpenReadWrite);
  std::map<std::string, std::set<uint16_t>> occurrences;
  Status s;
  {
    // Writer and appender live in an inner block, so they are destroyed while their handles are
    // still open.
    DocumentWriter writer(dos, tx, db, 0, 0);
    CatalogAppender catalog(dos, dc, 0);
    for (size_t d = 0; d < documents.size() && s.ok(); ++d) {
      const SampleDocument& doc = documents[d];
      writer.Begin(doc.typeWord);
      writer.AddHeader(reinterpret_cast<const uint8_t*>(doc.header.data()), doc.header.size());
      for (const std::string& line : doc.lines) {
        writer.AddLine(reinterpret_cast<const uint8_t*>(line.data()), line.size());
        // The set keeps a document once per word however often the word occurs. Documents are
        // numbered from 0 in 16 bits, so more than 65536 would wrap.
        for (const std::string& w : SampleWords(line)) occurrences[w].insert(static_cast<uint16_t>(d));
      }
      writer.AddTail(reinterpret_cast<const uint8_t*>(doc.tail.data()), doc.tail.size());
      CatalogRecord record;
      record.fileName = doc.fileName;
      record.title = doc.title;
      record.fileTime = doc.fileTime;
      record.fileDate = doc.fileDate;
      s = writer.End(record);
      uint32_t number = 0;
      // The record is appended only after the document's text was ended successfully, so a failure
      // there adds no catalog entry.
      if (s.ok()) s = catalog.Append(record, number);
    }
    if (s.ok()) s = writer.Flush();
    if (s.ok()) s = catalog.Flush();
  }
  dos.Close(tx);
  dos.Close(db);
  dos.Close(dc);
  if (!s.ok()) return s;

  const int wx = dos.Create(DatabaseFileName(base, DbFile::kWordRecords));
  const int wt = dos.Create(DatabaseFileName(base, DbFile::kWordTexts));
  const int wb = dos.Create(DatabaseFileName(base, DbFile::kReferences));
  int longest = 0;
  {
    WordIndexWriter index(dos, wx, wt, wb);
    // Map and set hand over the words in ascending order and each word's documents in ascending
    // number. The words are plain ASCII, so the signedness of char cannot change that order.
    for (const auto& [word, docs] : occurrences) {
      for (const uint16_t d : docs) index.AddOccurrence(word, d);
    }
    s = index.Finish();
    // The longest word is read once the index is finished and goes into the prefix table below.
    longest = index.maxWordLength();
  }
  dos.Close(wx);
  dos.Close(wt);
  dos.Close(wb);
  if (!s.ok()) return s;
  DatabaseHeader header;
  if (s = BuildPrefixTable(dos, PrefixTableFiles::Of(base), longest, 0, {}, header); !s.ok()) return s;
  const WorkMemory memory{workMemory.data(), static_cast<int32_t>(workMemory.size())};
  const std::string catalog = DatabaseFileName(base, DbFile::kCatalog);
  // Both order files are built from the finished catalog, one after the other, in the same lent
  // memory.
  if (s = BuildOrderFile(dos, memory, catalog, DatabaseFileName(base, DbFile::kTitleOrder), OrderKind::kTitle, {});
      !s.ok())
    return s;
  return BuildOrderFile(dos, memory, catalog, DatabaseFileName(base, DbFile::kNameOrder), OrderKind::kName, {});
}

}  // namespace bvx::test
