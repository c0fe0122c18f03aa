/*
 * Keeps a model of what is on the medium as two maps, one from names to inodes and one from inodes
 * to synced bytes. A sync of a file updates the second, a sync of the directory the first, and Cut
 * joins them. Because the inode is the link, a file renamed after its sync but before the
 * directory's comes back with its bytes under the old name.
 */
#include "support/durable_state.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bvx::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

ino_t InodeOf(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

}  // namespace

DurableState::DurableState(std::string hostDir) : dir_(fs::weakly_canonical(hostDir).string()) {
  TakeNames();
  for (const auto& [name, inode] : names_) contents_[inode] = Bytes(dir_ + "/" + name);
}

bool DurableState::Inside(const std::string& hostPath) const {
  return fs::weakly_canonical(hostPath).parent_path() == dir_;
}

void DurableState::TakeNames() {
  names_.clear();
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.is_regular_file()) names_[entry.path().filename().string()] = InodeOf(entry.path().string());
}

void DurableState::Synced(const std::string& hostPath) {
  if (Inside(hostPath)) contents_[InodeOf(hostPath)] = Bytes(hostPath);
}

void DurableState::DirectorySynced(const std::string& hostPath) {
  if (Inside(hostPath)) TakeNames();
}

void DurableState::Cut() const {
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.is_regular_file()) fs::remove(entry.path());
  for (const auto& [name, inode] : names_) {
    // A name whose inode was never synced comes back as an empty file.
    const auto content = contents_.find(inode);
    std::ofstream(dir_ + "/" + name, std::ios::binary) << (content != contents_.end() ? content->second : "");
  }
}

}  // namespace bvx::test
