// The records of the change journal as bytes and back (layout in
// archive/journal_format.h). Pure functions over buffers: the protocol
// that writes, syncs and reads the journal file is archive/database_change.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_set.h"

namespace bvx {

struct JournalHolder {
  uint8_t station = 0;  // 0 without network
  std::string user;     // code page 437, at most journal::kMaxUserName bytes
  bool operator==(const JournalHolder&) const = default;
};

// A file the change appends to, and its length before the first append.
struct AppendedFile {
  DbFile file = DbFile::kCatalog;
  bool existed = true;  // false: the change creates it (a new database)
  uint32_t length = 0;
  bool operator==(const AppendedFile&) const = default;
};

enum class TargetAction : uint8_t { kReplace, kDelete };

// A file the change puts a staged file in the place of, or deletes, at its commit.
struct TargetFile {
  DbFile file = DbFile::kPrefixTable;
  TargetAction action = TargetAction::kReplace;
  bool operator==(const TargetFile&) const = default;
};

struct ChangePlan {
  std::vector<AppendedFile> appended;
  std::vector<TargetFile> targets;
  bool operator==(const ChangePlan&) const = default;
};

// What a journal file says, as far as its records are whole.
struct JournalContents {
  std::optional<JournalHolder> holder;
  std::optional<ChangePlan> plan;  // a begin record
  bool committed = false;          // a commit record after the begin record
  std::string renameTo;            // a rename record's new base name; "" when none
};

// CRC-32 (IEEE 802.3, reflected, initial and final value FFFFFFFFh).
uint32_t Crc32(std::span<const uint8_t> bytes);

// The file header and the holder record: how a journal starts. A user name
// longer than journal::kMaxUserName is cut.
std::vector<uint8_t> EncodeJournalStart(const JournalHolder& holder);
// One record each. A plan may name each of the ten files at most once per
// list (the encoder takes them as given).
std::vector<uint8_t> EncodeBeginRecord(const ChangePlan& plan);
std::vector<uint8_t> EncodeCommitRecord();
// `newBase`: 1 to 8 characters.
std::vector<uint8_t> EncodeRenameRecord(std::string_view newBase);

// Reads a journal's bytes. False when they do not start with a journal's
// file header (an empty or foreign file); otherwise true, with every whole
// record up to the first torn, damaged or misplaced one in `contents`.
bool DecodeJournal(std::span<const uint8_t> bytes, JournalContents& contents);

// "BASE.#WX" for the target "BASE.$WX".
std::string StagedFileName(std::string_view base, DbFile target);
// "BASE.$JR".
std::string JournalFileName(std::string_view base);

}  // namespace bvx
