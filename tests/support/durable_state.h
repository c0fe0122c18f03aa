// What of one directory would survive a power cut, for the fault file
// system: a file's bytes only as far as they were synced, the directory's
// names (files created, renamed, replaced, deleted) only as they were when
// the directory was last synced. Cut() puts the directory in that state,
// the worst a disk may leave: the unsynced is simply gone.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace bvx::test {

class DurableState {
 public:
  // Everything in `hostDir` now counts as on the medium.
  explicit DurableState(std::string hostDir);

  // The file `hostPath` was synced: its bytes now are on the medium.
  void Synced(const std::string& hostPath);
  // The directory holding `hostPath` was synced: its names now are.
  void DirectorySynced(const std::string& hostPath);
  // Makes the directory what a power cut now would leave.
  void Cut() const;

 private:
  bool Inside(const std::string& hostPath) const;
  void TakeNames();

  std::string dir_;
  std::map<std::string, ino_t> names_;        // name -> inode
  std::map<ino_t, std::string> contents_;     // inode -> synced bytes
};

}  // namespace bvx::test
