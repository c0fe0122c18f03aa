// A change of a database made of whole files: each new file is written
// completely beside the database under StagedName(target), and only
// Commit() puts them in their targets' places, each by the host's atomic
// replace (or deletes a target the change removes). Until then the
// database is untouched; Abandon(), or the destructor of an open change,
// deletes the staged files.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_set.h"
#include "archive/status.h"

namespace bvx {

class Dos;

struct StagedTarget {
  DbFile file = DbFile::kCatalog;
  bool remove = false;  // deleted at the commit instead of replaced
};

class StagedChange {
 public:
  StagedChange(Dos& dos, std::string_view base);
  StagedChange(const StagedChange&) = delete;
  StagedChange& operator=(const StagedChange&) = delete;
  ~StagedChange();

  // Records the files the change replaces or deletes; nothing is written.
  Status Begin(std::span<const StagedTarget> targets);
  bool Begun() const { return begun_; }
  // "BASE.#DC" for the target "BASE.$DC".
  std::string StagedName(DbFile target) const;
  // Puts the staged files in place and deletes the targets to go. A target
  // whose staged file was not written keeps its contents. WriteFailed with
  // the DOS error when a file could not take its place.
  Status Commit();
  // Deletes the staged files; the database stays as it was.
  Status Abandon();

 private:
  Dos& dos_;
  std::string base_;
  std::vector<StagedTarget> targets_;
  bool begun_ = false;
};

}  // namespace bvx
