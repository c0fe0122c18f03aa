// A database's files opened for reading as a reader opens them, for tests
// of the checks at open: every file there is, with its whole length
// trusted unless a test trusts less; closed again by the next Open and at
// the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "archive/damage_check.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "dos/dos.h"

namespace bvx::test {

class OpenedDatabase {
 public:
  explicit OpenedDatabase(Dos& dos) : dos_(dos) {}
  ~OpenedDatabase() { Close(); }
  OpenedDatabase(const OpenedDatabase&) = delete;
  OpenedDatabase& operator=(const OpenedDatabase&) = delete;

  // Opens the files of `base` (a DOS path without extension); a file's
  // trusted length is `limit` where that is set and shorter.
  const OpenDatabaseFiles& Open(const std::string& base, const std::array<int64_t, 10>& limit = NoLimits()) {
    Close();
    for (const DbFile f : kRenameOrder) {
      const size_t i = static_cast<size_t>(f);
      files_.handle[i] = dos_.Open(DatabaseFileName(base, f), kOpenRead);
      if (files_.handle[i] < 0) continue;
      const int64_t size = FileSizeOf(dos_, files_.handle[i]);
      files_.length[i] = static_cast<uint32_t>(limit[i] >= 0 && limit[i] < size ? limit[i] : size);
    }
    return files_;
  }
  // FindDamage on the files of `base` as Open opens them.
  DamageFinding Check(const std::string& base, const std::array<int64_t, 10>& limit = NoLimits()) {
    return FindDamage(dos_, Open(base, limit));
  }
  void Close() {
    for (int& h : files_.handle) {
      if (h >= 0) dos_.Close(h);
      h = -1;
    }
  }

  static std::array<int64_t, 10> NoLimits() {
    std::array<int64_t, 10> none;
    none.fill(-1);
    return none;
  }

 private:
  Dos& dos_;
  OpenDatabaseFiles files_;
};

}  // namespace bvx::test
