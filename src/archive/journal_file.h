// The journal file of a database ("BASE.$JR") through the DOS services:
// read whole, written anew, appended to. Every write is synced together
// with its directory before it returns, since each step of a change may
// only follow a journal that is on the medium.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "archive/journal_codec.h"
#include "archive/status.h"

namespace bvx {

class Dos;

enum class JournalState {
  kMissing,     // no journal file
  kRead,        // read; a file that is no journal (empty, a torn first write) reads as nothing in it
  kUnreadable,  // there, but a read failed: it must stay for a later start
};

JournalState ReadJournal(Dos& dos, std::string_view base, JournalContents& contents);

// Writes `bytes` as the whole journal (created or truncated) and syncs it
// and its directory. WriteFailed with the DOS error, also for a short write.
Status WriteJournal(Dos& dos, std::string_view base, std::span<const uint8_t> bytes);

// Appends `bytes` at the end of the journal and syncs it. WriteFailed as above.
Status AppendJournal(Dos& dos, std::string_view base, std::span<const uint8_t> bytes);

}  // namespace bvx
