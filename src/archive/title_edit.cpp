/*
 * Changes titles in a staged copy of the catalog, made when the first differing title arrives.
 * Open must come first, because it counts the documents that Read checks against. Once the copy
 * exists, Read and the comparison in WriteTitle look at it, so an edit sees its own earlier
 * titles. Finish or Abandon closes the copy, and the changed flag decides whether Finish commits
 * anything.
 */
#include "archive/title_edit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "archive/catalog.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "archive/order_builder.h"
#include "dos/dos.h"

namespace bvx {
namespace {

constexpr uint32_t kTitleField = 49;

using TitleBytes = std::array<uint8_t, kTitleFieldSize>;

// The zeroed array supplies the NULs after the title, which also wipe the rest of a longer old
// one: writing "AB" over "ABCDE" leaves no "CDE" behind.
TitleBytes TitleField(std::string_view title) {
  TitleBytes field{};
  const size_t n = std::min(title.size(), kMaxTitleLength);
  std::memcpy(field.data(), title.data(), n);
  return field;
}

}  // namespace

TitleEdit::TitleEdit(Dos& dos, WorkMemory memory, DatabaseChange& change)
    : dos_(dos), memory_(memory), change_(change), catalog_(dos), staged_(dos) {}

Status TitleEdit::Open() {
  if (const Status s = catalog_.Open(DatabaseFileName(change_.Base(), DbFile::kCatalog), kOpenRead); !s.ok()) return s;
  const int32_t count = CountDocuments(dos_, catalog_.Get());
  if (count < 0) return Status::ReadFailed(dos_.LastError());
  count_ = static_cast<uint32_t>(count);
  return Status::Ok();
}

Status TitleEdit::Read(uint32_t n, CatalogRecord& record) {
  if (n >= count_) return Status::ReadFailed();
  return ReadCatalogRecord(dos_, staged_.Get() >= 0 ? staged_.Get() : catalog_.Get(), n, record);
}

Status TitleEdit::StageCatalog() {
  const TargetFile targets[] = {{DbFile::kCatalog, TargetAction::kReplace},
                                 {DbFile::kTitleOrder, TargetAction::kReplace}};
  if (const Status s = change_.Begin({}, targets); !s.ok()) return s;
  Status s = staged_.Create(change_.StagedName(DbFile::kCatalog));
  if (s.ok()) {
    FileReader in(dos_, catalog_.Get());
    FileWriter out(dos_, staged_.Get());
    std::vector<uint8_t> piece(kStreamBufferSize);
    for (size_t got; (got = in.Read(piece.data(), piece.size())) > 0 && out.status().ok();)
      out.Write(piece.data(), got);
    s = !in.status().ok() ? in.status() : out.Flush();
  }
  if (!s.ok()) {
    staged_.Close();
    change_.Abandon();
  }
  return s;
}

Status TitleEdit::WriteField(uint32_t n, const uint8_t* field) {
  const int32_t at = static_cast<int32_t>(n * kCatalogRecordSize + kTitleField);
  if (dos_.Seek(staged_.Get(), at, kSeekStart) != at) return Status::WriteFailed(dos_.LastError());
  const int32_t written = dos_.Write(staged_.Get(), field, kTitleFieldSize);
  // A short write that is no DOS error is reported with code 0.
  if (written != static_cast<int32_t>(kTitleFieldSize)) return Status::WriteFailed(written < 0 ? dos_.LastError() : 0);
  return Status::Ok();
}

Status TitleEdit::WriteTitle(uint32_t n, std::string_view title, bool& changed) {
  changed = false;
  CatalogRecord record;
  if (const Status s = Read(n, record); !s.ok()) return s;
  const TitleBytes field = TitleField(title);
  // The view ends at the first NUL, which is there because 77 characters leave room in the 80-byte
  // field. As the title is cut before the comparison, one that differs only beyond character 77
  // counts as equal.
  if (std::string_view(reinterpret_cast<const char*>(field.data())) == record.title) return Status::Ok();
  if (staged_.Get() < 0) {
    if (const Status s = StageCatalog(); !s.ok()) return s;
  }
  const Status s = WriteField(n, field.data());
  if (!s.ok()) {
    // The copy must not keep a half-written title: put the old one back,
    // or drop the copy and every change in it.
    if (!WriteField(n, TitleField(record.title).data()).ok()) {
      // Read before Abandon, which clears changed_; without an earlier change there are no edits
      // to report as dropped.
      editsDropped_ = changed_;
      Abandon();
    }
    return s;
  }
  changed = true;
  changed_ = true;
  return Status::Ok();
}

Status TitleEdit::Finish(const ProgressFn& show) {
  if (!changed_) {
    Abandon();
    return Status::Ok();
  }
  // The order builder is given the copy by name, so the writing handle is closed first, and a
  // failure to close it prevents the commit.
  Status s = staged_.Close();
  if (s.ok())
    s = BuildOrderFile(dos_, memory_, change_.StagedName(DbFile::kCatalog), change_.StagedName(DbFile::kTitleOrder),
                       OrderKind::kTitle, show);
  if (s.ok()) s = change_.Commit();
  if (!s.ok()) Abandon();
  changed_ = false;
  return s;
}

void TitleEdit::Abandon() {
  staged_.Close();
  change_.Abandon();
  changed_ = false;
}

// A failure at one step skips the later ones, and the destructor of edit then drops the staged
// copy.
Status SetDocumentTitle(Dos& dos, WorkMemory memory, DatabaseChange& change, uint32_t n, std::string_view title) {
  TitleEdit edit(dos, memory, change);
  bool changed = false;
  Status s = edit.Open();
  if (s.ok()) s = edit.WriteTitle(n, title, changed);
  if (s.ok()) s = edit.Finish({});
  return s;
}

}  // namespace bvx
