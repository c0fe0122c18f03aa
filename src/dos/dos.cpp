/*
 * Forwards DOS-style calls to the platform file system and gives its results the DOS form: a
 * negative host result becomes -1, with the code kept in lastError_. The next checked call
 * overwrites that code, so a caller has to read it first. A directory search keeps its state in
 * the caller's FindBlock, so FindNext needs the block that FindFirst filled. Word arrays pass
 * through Read and Write in pieces and so meet the same error handling.
 */
#include "dos/dos.h"

#include <algorithm>
#include <cstdint>

#include "platform/file_system.h"

namespace bvx {

namespace {

// Has to stay even, so that no word is split between two pieces.
constexpr uint32_t kWordPiece = 32000;  // bytes per read or write of a word array
constexpr uint8_t kSearchMark = 0xB5;   // first byte of a search state this layer wrote

void Put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

void FillBlock(uint32_t searchId, const platform::FindEntry& entry, FindBlock& block) {
  // Clearing first leaves no bytes of an earlier, longer name behind the new one.
  block.bytes.fill(0);
  block.bytes[0] = kSearchMark;
  Put32(&block.bytes[1], searchId);
  block.bytes[21] = entry.attribute;
  Put16(&block.bytes[22], entry.stamp.time);
  Put16(&block.bytes[24], entry.stamp.date);
  Put32(&block.bytes[26], entry.size);
  // Twelve characters hold a full 8.3 name with its dot; byte 42 then stays 0 and ends the name.
  const size_t length = std::min<size_t>(entry.name.size(), 12);
  std::copy_n(entry.name.begin(), length, block.bytes.begin() + 30);
}

}  // namespace

std::string FindBlock::Name() const {
  auto begin = bytes.begin() + 30;
  return std::string(begin, std::find(begin, bytes.end(), uint8_t{0}));
}

Dos::Dos(platform::FileSystem& files) : files_(files) {}

// A host result of -5 stores 5 and returns -1; a byte count of 120 stores 0 and comes back
// unchanged.
int32_t Dos::Check(int32_t result) {
  if (result < 0) {
    lastError_ = static_cast<uint16_t>(-result);
    return -1;
  }
  lastError_ = 0;
  return result;
}

int64_t Dos::FreeSpace(std::string_view path) {
  const int64_t free = files_.FreeSpace(path);
  // Only a negative result may be narrowed to 32 bits: 3221225472 free bytes would turn negative
  // in Check and pass for an error.
  if (free < 0) return Check(static_cast<int32_t>(free));
  lastError_ = 0;
  return free;
}

// The host's flag counts only together with this code, so after a success or another kind of
// failure the answer is false.
bool Dos::PathTooLong() const { return lastError_ == kDosPathNotFound && files_.PathTooLong(); }

int Dos::Create(std::string_view path) { return Check(files_.Create(path)); }
int Dos::ProbeCreate(std::string_view path) { return Check(files_.ProbeCreate(path)); }
int Dos::Open(std::string_view path, int mode) { return Check(files_.Open(path, mode)); }
int Dos::Close(int handle) { return Check(files_.Close(handle)); }
int Dos::CreateExact(std::string_view path) { return Check(files_.CreateExact(path)); }
int Dos::OpenExact(std::string_view path, int mode) { return Check(files_.OpenExact(path, mode)); }
int Dos::DeleteExact(std::string_view path) { return Check(files_.DeleteExact(path)); }
// A miss goes through Check as well, so asking for a file that is not there changes LastError().
bool Dos::ExistsExact(std::string_view path) { return Check(files_.ExistsExact(path)) == 0; }

int32_t Dos::Read(int handle, void* buffer, uint32_t count) { return Check(files_.Read(handle, buffer, count)); }
int32_t Dos::Write(int handle, const void* buffer, uint32_t count) {
  // A caller whose computed count can reach 0 has to test it first, or the file is cut at its
  // current position.
  if (count == 0) return Check(files_.Truncate(handle));
  return Check(files_.Write(handle, buffer, count));
}
// This call and the next two bypass Check, so LastError() still belongs to the call before them.
std::string Dos::SettledStamp(int handle) { return files_.SettledStamp(handle); }
bool Dos::PassedBefore(std::string_view key) { return files_.PassedBefore(key); }
void Dos::RecordPassed(std::string_view key) { files_.RecordPassed(key); }
int Dos::Sync(int handle) { return Check(files_.Sync(handle)); }
int Dos::SyncDirectory(std::string_view path) { return Check(files_.SyncDirectory(path)); }
int32_t Dos::Seek(int handle, int32_t offset, int origin) { return Check(files_.Seek(handle, offset, origin)); }
int32_t Dos::ReadAt(int handle, int32_t position, void* buffer, uint32_t count) {
  return Check(files_.ReadAt(handle, position, buffer, count));
}

int Dos::Delete(std::string_view path) { return Check(files_.Delete(path)); }
int Dos::Rename(std::string_view from, std::string_view to) { return Check(files_.Rename(from, to)); }
int Dos::Replace(std::string_view from, std::string_view to) { return Check(files_.Replace(from, to)); }

int32_t Dos::GetFileTime(int handle) {
  platform::DosDateTime stamp;
  uint32_t size = 0;
  if (Check(files_.GetFileInfo(handle, stamp, size)) < 0) return -1;
  // The shift is done unsigned because a date with its top bit set would not fit a signed int.
  // Date 0x5821 and time 0x6000 give 0x58216000.
  return static_cast<int32_t>(static_cast<uint32_t>(stamp.date) << 16 | stamp.time);
}

int Dos::GetFileInfo(int handle, int32_t& stamp, uint32_t& size) {
  platform::DosDateTime time;
  if (Check(files_.GetFileInfo(handle, time, size)) < 0) return -1;
  stamp = static_cast<int32_t>(static_cast<uint32_t>(time.date) << 16 | time.time);
  return 0;
}

int Dos::SetFileTime(int handle, uint16_t time, uint16_t date) {
  return Check(files_.SetFileTime(handle, platform::DosDateTime{time, date}));
}

int Dos::FindFirst(std::string_view pattern, uint8_t attributeMask, FindBlock& block) {
  uint32_t searchId = 0;
  platform::FindEntry entry;
  // On failure the block is left as it was, including any search state already in it.
  if (Check(files_.FindFirst(pattern, attributeMask, searchId, entry)) < 0) return -1;
  FillBlock(searchId, entry, block);
  return 0;
}

int Dos::FindNext(FindBlock& block) {
  // A block that no search filled, such as a zeroed one, ends the search here without a question
  // to the host.
  if (block.bytes[0] != kSearchMark) return Check(-kDosNoMoreFiles);
  const uint32_t searchId = Get32(&block.bytes[1]);
  platform::FindEntry entry;
  if (Check(files_.FindNext(searchId, entry)) < 0) return -1;
  FillBlock(searchId, entry, block);
  return 0;
}

int Dos::CurrentDrive() {
  lastError_ = 0;
  return files_.CurrentDrive();
}

int Dos::SelectDrive(int drive) {
  lastError_ = 0;
  return files_.SelectDrive(drive);
}

int Dos::DriveTest(int drive) {
  lastError_ = 0;
  if (drive == 0) return 0;  // the default drive
  // The range test comes first, so only the letters A (1) to Z (26) reach the host.
  return drive >= 1 && drive <= 26 && files_.HasDrive(static_cast<char>('A' + drive - 1)) ? 0 : 1;
}

std::string Dos::CurrentDirectory() {
  lastError_ = 0;
  return files_.CurrentDirectory();
}

int32_t Dos::ReadWords(int handle, uint16_t* words, uint32_t count) {
  uint8_t piece[kWordPiece];
  // 64 bits, because twice a large count would overflow 32. A count of 20000 makes 40000 bytes,
  // read as 32000 and 8000.
  const uint64_t total = static_cast<uint64_t>(count) * 2;
  uint64_t done = 0;
  while (done < total) {
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(total - done, kWordPiece));
    const int32_t got = Read(handle, piece, want);
    if (got < 0) return -1;
    // The bound skips the single last byte of an odd read: 5 bytes give 2 words.
    for (int32_t i = 0; i + 1 < got; i += 2)
      words[(done + static_cast<uint64_t>(i)) / 2] = static_cast<uint16_t>(piece[i] | piece[i + 1] << 8);
    done += static_cast<uint64_t>(got);
    // A short piece is taken as the end of the file.
    if (static_cast<uint32_t>(got) < want) break;
  }
  return static_cast<int32_t>(std::min<uint64_t>(done / 2, INT32_MAX));
}

uint32_t Dos::WriteWords(int handle, const uint16_t* words, uint32_t count) {
  uint8_t piece[kWordPiece];
  const uint64_t total = static_cast<uint64_t>(count) * 2;
  uint64_t done = 0;
  while (done < total) {
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(total - done, kWordPiece));
    for (uint32_t i = 0; i < want; i += 2) Put16(&piece[i], words[(done + i) / 2]);
    // An error and a short write both end here with 0, and pieces already written stay in the
    // file. After a short write LastError() is 0, since the host call did not fail.
    if (Write(handle, piece, want) != static_cast<int32_t>(want)) return 0;
    done += want;
  }
  return count;
}

std::string Dos::WorkPath(std::string_view name) const {
  if (workDir_.size() + name.size() > platform::kMaxWorkPath) return "";
  std::string path = workDir_;
  path += name;
  return path;
}

}  // namespace bvx
