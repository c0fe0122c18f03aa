#include "indexer/pending_index.h"

#include <vector>

#include "archive/file_handle.h"
#include "archive/file_set.h"

namespace bvx {

namespace {

constexpr std::array<DbFile, 4> kIndexFiles = {DbFile::kWordRecords, DbFile::kReferences, DbFile::kWordTexts,
                                               DbFile::kPrefixTable};
// Next to the database: a new file before it takes its name, an old one
// while it is being replaced.
constexpr std::array<std::string_view, 4> kStagedExtensions = {"$NX", "$NB", "$NT", "$NM"};
constexpr std::array<std::string_view, 4> kAsideExtensions = {"$OX", "$OB", "$OT", "$OM"};

bool Exists(Dos& dos, std::string_view path) {
  FileHandle file(dos);
  return file.Open(path, kOpenRead).ok();
}

std::string WithExtension(std::string_view base, std::string_view extension) {
  std::string path(base);
  path += '.';
  path += extension;
  return path;
}

}  // namespace

Status CopyFile(Dos& dos, std::string_view from, std::string_view to) {
  Status status;
  {
    FileHandle in(dos);
    FileHandle out(dos);
    if (const Status s = in.Open(from, kOpenRead); !s.ok()) return s;
    if (const Status s = out.Create(to); !s.ok()) return s;
    std::vector<uint8_t> buffer(32000);
    for (;;) {
      int32_t got = dos.Read(in.Get(), buffer.data(), static_cast<uint32_t>(buffer.size()));
      if (got < 0) {
        status = Status::ReadFailed(dos.LastError());
        break;
      }
      if (got == 0) break;
      int32_t written = dos.Write(out.Get(), buffer.data(), static_cast<uint32_t>(got));
      if (written != got) {
        status = Status::WriteFailed(written < 0 ? dos.LastError() : 0);
        break;
      }
    }
    if (const Status closed = out.Close(); status.ok()) status = closed;
  }
  if (!status.ok()) dos.Delete(to);
  return status;
}

PendingIndex::PendingIndex(Dos& dos, std::string_view base) : dos_(dos), base_(base) {
  for (size_t i = 0; i < 4; ++i) {
    target_[i] = DatabaseFileName(base, kIndexFiles[i]);
    staged_[i] = WithExtension(base, kStagedExtensions[i]);
    aside_[i] = WithExtension(base, kAsideExtensions[i]);
  }
}

void PendingIndex::Recover() {
  for (size_t i = 0; i < 4; ++i) {
    // Stopped between moving an old file aside and putting its replacement
    // in place: the old file is the one that matches the catalog.
    if (!Exists(dos_, target_[i]) && Exists(dos_, aside_[i])) dos_.Rename(aside_[i], target_[i]);
    if (Exists(dos_, target_[i])) dos_.Delete(aside_[i]);
    dos_.Delete(staged_[i]);
  }
}

Status PendingIndex::Install(const std::array<std::string, 3>& merged) {
  Recover();
  auto dropStaged = [&] {
    for (const std::string& path : staged_) dos_.Delete(path);
  };

  // 1. The new files next to the database, complete.
  for (size_t i = 0; i < 3; ++i) {
    if (dos_.Rename(merged[i], staged_[i]) == 0) continue;
    // Another drive: copy, and keep the original until the copy is whole.
    if (Status s = CopyFile(dos_, merged[i], staged_[i]); !s.ok()) {
      dropStaged();
      return s;
    }
    dos_.Delete(merged[i]);
  }

  // 2. The old files aside; the prefix table too, since it describes the old words.
  for (size_t i = 0; i < 4; ++i) {
    if (!Exists(dos_, target_[i])) continue;
    if (dos_.Rename(target_[i], aside_[i]) != 0) {
      Status s = Status::WriteFailed(dos_.LastError());
      RestoreOld();
      dropStaged();
      return s;
    }
    movedAside_[i] = true;
  }

  // 3. The new files take the names.
  for (size_t i = 0; i < 3; ++i) {
    if (dos_.Rename(staged_[i], target_[i]) != 0) {
      Status s = Status::WriteFailed(dos_.LastError());
      RestoreOld();
      dropStaged();
      return s;
    }
  }
  installed_ = true;
  return Status::Ok();
}

void PendingIndex::RestoreOld() {
  for (size_t i = 0; i < 4; ++i) {
    if (!movedAside_[i]) continue;
    dos_.Delete(target_[i]);
    dos_.Rename(aside_[i], target_[i]);
    movedAside_[i] = false;
  }
}

void PendingIndex::Commit() {
  for (size_t i = 0; i < 4; ++i) {
    if (movedAside_[i]) dos_.Delete(aside_[i]);
    movedAside_[i] = false;
  }
  installed_ = false;
}

void PendingIndex::Rollback() {
  if (newDatabase_) {
    for (const std::string& path : target_) dos_.Delete(path);
  } else if (installed_) {
    // Files the old index did not have go too (a prefix table built since).
    for (size_t i = 0; i < 4; ++i)
      if (!movedAside_[i]) dos_.Delete(target_[i]);
    RestoreOld();
  }
  installed_ = false;
}

}  // namespace bvx
