// Helpers for the adding tests: the selection file, file dates, and reading
// a database back (catalog, stored documents, index, raw bytes).
#pragma once

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive/catalog.h"
#include "archive/document_kind.h"
#include "archive/document_reader.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "archive/invariants.h"
#include "archive/line_coding.h"
#include "archive/source_file.h"
#include "archive/word_reader.h"
#include "dos/dos.h"

namespace bvx::test {

// Lines joined with CR LF after each.
inline std::string CrLf(const std::vector<std::string>& lines) {
  // Every line gets its own ending, the last one too: {"a", ""} gives a, CR LF, CR LF, and an
  // empty list gives no bytes.
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Binary mode keeps CR LF and 1Ah as given. The unnamed stream closes at the end of the
  // statement, so the bytes are in the file before the caller goes on.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A file that cannot be opened yields an empty string, just as an empty file does.
  out << in.rdbuf();
  return out.str();
}

// Noon of the day, local time.
inline void SetHostDate(const std::string& path, int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  // Leaves it to mktime to find out whether summer time applies on that day; a fixed 0 would shift
  // noon by an hour in summer.
  tm.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  // The file clock may count from another epoch than the system clock, so the distance from now is
  // carried over instead of the time itself. The two clocks are read moments apart, which noon
  // leaves ample room for.
  const auto file = std::filesystem::file_time_type::clock::now() +
                    std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
                        when - std::chrono::system_clock::now());
  std::filesystem::last_write_time(path, file);
}

// The selection file as the picker writes it.
inline std::string SelectionFile(const std::vector<std::string>& dosPaths) {
  std::string out;
  for (const auto& path : dosPaths) {
    out.push_back(static_cast<char>(path.size()));
    out += path;
  }
  // A zero where the next length would stand closes the list; an empty path would write the same
  // byte.
  out.push_back('\0');
  return out;
}

// A catalog that cannot be opened counts as one without records, so a test may ask for the number
// of documents before the database exists.
inline std::vector<CatalogRecord> ReadCatalog(Dos& dos, const std::string& base) {
  std::vector<CatalogRecord> records;
  const int handle = dos.Open(DatabaseFileName(base, DbFile::kCatalog), kOpenRead);
  if (handle < 0) return records;
  CatalogReader reader(dos, handle);
  CatalogRecord record;
  while (reader.Next(record)) records.push_back(record);
  dos.Close(handle);
  return records;
}

// Document n as export writes it back: stored header, decoded lines, Word
// tail. "<damaged>" when it cannot be read.
inline std::string StoredSource(Dos& dos, const std::string& base, const CatalogRecord& record) {
  const int text = dos.Open(DatabaseFileName(base, DbFile::kTextStore), kOpenRead);
  const int index = dos.Open(DatabaseFileName(base, DbFile::kLineIndex), kOpenRead);
  std::string out = "<damaged>";
  {
    // The enclosing block ends the reader before the handles it was given are closed.
    DocumentReader reader(dos, text, index);
    std::vector<uint8_t> bytes;
    if (reader.Open(record).ok() && reader.ReadHeader(bytes).ok()) {
      // From here on the header stands in place of the damage mark; a later failure puts the mark
      // back and drops what was decoded so far.
      out.assign(bytes.begin(), bytes.end());
      StoredLine line;
      std::vector<uint8_t> decoded;
      bool ok = true;
      while (ok && !reader.AtEnd()) {
        ok = reader.Next(line).ok() && UnpackLine(line.body.data(), line.body.size(), record.typeWord, decoded);
        out.append(decoded.begin(), decoded.end());
      }
      // The header is already copied to the result, so its buffer can take the tail.
      if (ok && DocumentKind(record.typeWord) == 3) ok = reader.ReadWordTail(bytes).ok();
      if (ok && DocumentKind(record.typeWord) == 3) out.append(bytes.begin(), bytes.end());
      if (!ok) out = "<damaged>";
    }
  }
  dos.Close(text);
  dos.Close(index);
  return out;
}

// Document n as the export function writes it (through the source-file
// writer, into a scratch file beside the database), or "<damaged>".
inline std::string ExportedSource(Dos& dos, const std::string& base, const CatalogRecord& record) {
  const int text = dos.Open(DatabaseFileName(base, DbFile::kTextStore), kOpenRead);
  const int index = dos.Open(DatabaseFileName(base, DbFile::kLineIndex), kOpenRead);
  // For the base C:\ARCHIV this is C:\ARCHIV.OUT. It is deleted after reading, so that it does not
  // turn up in a later comparison of the directory.
  const std::string target = base + ".OUT";
  std::string out = "<damaged>";
  if (WriteSourceFile(dos, text, index, record, target, true).ok()) {
    const int handle = dos.Open(target, kOpenRead);
    // Drops the damage mark, so an exported file of no bytes gives an empty string.
    out.clear();
    char buffer[4096];
    // Zero or a negative count ends the loop: 5000 bytes arrive as 4096, then 904, then 0.
    int32_t n;
    while ((n = dos.Read(handle, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    dos.Close(handle);
    dos.Delete(target);
  }
  dos.Close(text);
  dos.Close(index);
  return out;
}

// Every word of the index with its reference list.
inline std::map<std::string, std::vector<uint16_t>> IndexWords(Dos& dos, const std::string& base) {
  // Keyed by the word's text; should a text occur twice, the list read last stays.
  std::map<std::string, std::vector<uint16_t>> words;
  const int records = dos.Open(DatabaseFileName(base, DbFile::kWordRecords), kOpenRead);
  const int texts = dos.Open(DatabaseFileName(base, DbFile::kWordTexts), kOpenRead);
  const int references = dos.Open(DatabaseFileName(base, DbFile::kReferences), kOpenRead);
  if (records >= 0 && texts >= 0 && references >= 0) {
    const auto recordSize = static_cast<uint32_t>(FileSizeOf(dos, records));
    const auto textSize = static_cast<uint32_t>(FileSizeOf(dos, texts));
    WordReader reader(dos, records, texts, recordSize, textSize);
    Word word;
    // The end is tested after each Next, so a call that leaves the reader at the end adds no word.
    while (reader.Next(word).ok() && !reader.AtEnd()) {
      // The list needs its full length before the read, which fills it in place with
      // referenceCount 16-bit values from referenceOffset on.
      std::vector<uint16_t> list(word.record.referenceCount);
      dos.Seek(references, static_cast<int32_t>(word.record.referenceOffset), kSeekStart);
      dos.ReadWords(references, list.data(), word.record.referenceCount);
      words[word.text] = list;
    }
  }
  // Some of the three may have failed to open, so only valid handles are closed.
  for (int h : {records, texts, references})
    if (h >= 0) dos.Close(h);
  return words;
}

// All files of a directory with their bytes (for "byte for byte as before").
inline std::map<std::string, std::string> DirectoryBytes(const std::string& dir) {
  // Keys are bare file names, and subdirectories are left out. The map sorts them, so two
  // snapshots compare equal whatever order the directory is listed in.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadHostFile(entry.path().string());
  return files;
}

// An empty result means that CheckDatabase found nothing; tests compare with "" so that a failure
// prints each violation on its own line.
inline std::string Violations(Dos& dos, const std::string& base) {
  std::string out;
  for (const auto& v : CheckDatabase(dos, base)) out += v.detail + "\n";
  return out;
}

}  // namespace bvx::test
