/*
 * Maps each file of a database to its extension and full name, and creates or deletes the files by
 * walking fixed lists of them.
 */
#include "archive/file_set.h"

#include "dos/dos.h"

namespace bvx {

std::string_view Extension(DbFile file) {
  switch (file) {
    case DbFile::kCatalog: return "$DC";
    case DbFile::kTextStore: return "$TX";
    case DbFile::kLineIndex: return "$DB";
    case DbFile::kPrefixTable: return "$MX";
    case DbFile::kWordRecords: return "$WX";
    case DbFile::kWordTexts: return "$WT";
    case DbFile::kReferences: return "$WB";
    case DbFile::kTitleOrder: return "$DS";
    case DbFile::kNameOrder: return "$DN";
    case DbFile::kNotice: return "$VS";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

bool FileOfExtension(std::string_view extension, DbFile& file) {
  for (const DbFile candidate : kRenameOrder) {
    // The comparison is exact, so lower case does not match, and `file` stays untouched when
    // nothing does.
    if (Extension(candidate) == extension) {
      file = candidate;
      return true;
    }
  }
  return false;
}

std::string DatabaseFileName(std::string_view base, DbFile file) {
  std::string name(base);
  name += '.';
  name += Extension(file);
  return name;
}

Status CreateDocumentFiles(Dos& dos, std::string_view base) {
  constexpr std::array<DbFile, 3> kFiles = {DbFile::kTextStore, DbFile::kCatalog, DbFile::kLineIndex};
  for (size_t i = 0; i < kFiles.size(); ++i) {
    const int h = dos.Create(DatabaseFileName(base, kFiles[i]));
    if (h < 0 || dos.Close(h) < 0) {
      // The error is taken before the deletions below can replace it. They run up to and including
      // file i, because a file whose close failed is already on the disk.
      const Status failed = Status::OpenFailed(dos.LastError());
      for (size_t k = 0; k <= i; ++k) dos.Delete(DatabaseFileName(base, kFiles[k]));
      return failed;
    }
  }
  return Status::Ok();
}

int DeleteFileSet(Dos& dos, std::string_view base) {
  int deleted = 0;
  for (const DbFile file : kRenameOrder) {
    // A missing file and one that DOS will not delete look alike here: neither is counted.
    if (dos.Delete(DatabaseFileName(base, file)) == 0) ++deleted;
  }
  return deleted;
}

}  // namespace bvx
