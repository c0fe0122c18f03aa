#include "archive/source_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "archive/document_kind.h"
#include "archive/document_reader.h"
#include "archive/file_replace.h"
#include "archive/file_stream.h"
#include "archive/file_set.h"
#include "archive/journal_codec.h"
#include "archive/line_coding.h"
#include "dos/dos.h"
#include "platform/dos_names.h"

namespace bvx {
namespace {

constexpr uint8_t kTarvoEnd = 0xFF;
constexpr uint8_t kDbaseEnd = 0x1A;

// The field lengths of a stored dBase header: one descriptor of 32 bytes
// per field between the 32-byte file header and the header length.
std::vector<size_t> DbaseFieldLengths(const std::vector<uint8_t>& header) {
  std::vector<size_t> fields;
  if (header.size() < 32) return fields;
  const size_t headerLength = static_cast<size_t>(header[8] | header[9] << 8);
  for (size_t at = 32; at + 32 <= headerLength && at + 17 <= header.size(); at += 32)
    fields.push_back(header[at + 16]);
  return fields;
}

// The record of a stored dBase line: byte 0 (the deletion mark), then each
// field's bytes, skipping the separator stored after every field.
void WriteDbaseRecord(const std::vector<uint8_t>& line, const std::vector<size_t>& fields, SourceSink& out) {
  if (line.empty()) return;
  out.Write(line.data(), 1);
  size_t at = 1;
  for (const size_t length : fields) {
    if (at >= line.size()) break;
    const size_t take = std::min(length, line.size() - at);
    out.Write(line.data() + at, take);
    at += length + 1;
  }
}

class FileSink final : public SourceSink {
 public:
  explicit FileSink(FileWriter& out) : out_(out) {}
  void Write(const uint8_t* data, size_t n) override { out_.Write(data, n); }
  Status status() const override { return out_.status(); }

 private:
  FileWriter& out_;
};

// The absolute upper-case DOS form of a directory without trailing
// backslash: "C:" for the root of C, "C:\\A\\B" below it.
std::string AbsoluteDirectory(Dos& dos, std::string_view directory) {
  std::string rest = platform::DosUpper(directory);
  std::string drive;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest.erase(0, 2);
    if (!rest.empty() && rest[0] != '\\') rest.insert(0, "\\");
  } else {
    drive = std::string{static_cast<char>('A' + dos.CurrentDrive()), ':'};
    if (rest.empty() || rest[0] != '\\') {
      const std::string current = platform::DosUpper(dos.CurrentDirectory());
      rest = (current.empty() ? "" : "\\" + current) + (rest.empty() ? "" : "\\" + rest);
    }
  }
  while (!rest.empty() && rest.back() == '\\') rest.pop_back();
  return drive + rest;
}

}  // namespace

bool NamesDatabaseFile(Dos& dos, std::string_view directory, std::string_view name, std::string_view base) {
  const size_t cut = base.find_last_of("\\:");
  std::string_view baseDirectory;
  std::string_view baseName = base;
  if (cut != std::string_view::npos) {
    // "C:NAME" and "\\NAME" keep their separator: both stand for a root.
    baseDirectory = base.substr(0, cut == 0 || base[cut] == ':' ? cut + 1 : cut);
    baseName = base.substr(cut + 1);
  }
  if (AbsoluteDirectory(dos, directory) != AbsoluteDirectory(dos, baseDirectory)) return false;
  const std::string upperName = platform::DosUpper(name);
  if (upperName == platform::DosUpper(JournalFileName(baseName))) return true;
  for (const DbFile file : kRenameOrder) {
    if (upperName == platform::DosUpper(DatabaseFileName(baseName, file))) return true;
    if (upperName == platform::DosUpper(StagedFileName(baseName, file))) return true;
  }
  return false;
}

Status WriteSourceDocument(Dos& dos, int textHandle, int indexHandle, const CatalogRecord& record,
                           SourceSink& out) {
  const int kind = DocumentKind(record.typeWord);
  DocumentReader reader(dos, textHandle, indexHandle);
  std::vector<uint8_t> header;
  if (Status s = reader.Open(record); !s.ok()) return s;
  if (Status s = reader.ReadHeader(header); !s.ok()) return s;
  out.Write(header.data(), header.size());
  const std::vector<size_t> fields = IsDbaseKind(kind) ? DbaseFieldLengths(header) : std::vector<size_t>{};

  StoredLine line;
  std::vector<uint8_t> decoded;
  while (!reader.AtEnd() && out.status().ok()) {
    if (Status s = reader.Next(line); !s.ok()) return s;
    if (!UnpackLine(line.body.data(), line.body.size(), record.typeWord, decoded)) return Status::Damaged();
    if (IsDbaseKind(kind))
      WriteDbaseRecord(decoded, fields, out);
    else
      out.Write(decoded.data(), decoded.size());
  }
  if (!out.status().ok()) return out.status();

  if (kind == kKindTarvo) out.Write(&kTarvoEnd, 1);
  if (IsDbaseKind(kind)) out.Write(&kDbaseEnd, 1);
  if (kind == kKindWord) {
    std::vector<uint8_t> tail;
    if (Status s = reader.ReadWordTail(tail); !s.ok()) return s;
    out.Write(tail.data(), tail.size());
  }
  return out.status();
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 12) return false;
  for (const unsigned char c : name)
    if (c != '.' && !platform::IsDosNameCharacter(c)) return false;
  return platform::IsValidShortName(platform::DosUpper(name));
}

Status WriteSourceFile(Dos& dos, int textHandle, int indexHandle, const CatalogRecord& record,
                       std::string_view targetPath, bool storedTime) {
  ReplacingFile file(dos, std::string(targetPath));
  if (Status s = file.Create(); !s.ok()) return s;
  FileWriter out(dos, file.handle());
  FileSink sink(out);
  Status status = WriteSourceDocument(dos, textHandle, indexHandle, record, sink);
  if (status.ok()) status = out.Flush();
  // A stored stamp that names no time (month 0, a damaged record) cannot be
  // given to the file; the document itself is whole, so it keeps the time
  // of writing rather than being lost.
  if (status.ok() && storedTime && dos.SetFileTime(file.handle(), record.fileTime, record.fileDate) != 0 &&
      dos.LastError() != kDosInvalidFunction)
    status = Status::WriteFailed(dos.LastError());
  if (!status.ok()) return status;  // the work file goes with `file`
  return file.Commit();
}

}  // namespace bvx
