/*
 * Turns the change journal's records into bytes and back, without touching a file. The Encode
 * functions build a payload and pass it to Record, which frames it with length, type and checksum.
 * DecodeJournal walks those frames in order, checks each one and hands its payload to the matching
 * Decode helper. Encoders and decoders share the sizes and codes of the journal namespace, so a
 * change to a payload's layout has to be made on both sides.
 */
#include "archive/journal_codec.h"

#include <array>

#include "archive/journal_format.h"
#include "dos/byte_order.h"

namespace bvx {
namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Each round shifts out the lowest bit and applies the reflected polynomial if that bit was 1.
    // For n = 128 seven rounds only shift, leaving 1, and the eighth gives EDB88320h.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

void PutExtension(std::vector<uint8_t>& out, DbFile file) {
  const std::string_view ext = Extension(file);
  out.insert(out.end(), ext.begin(), ext.end());
}

// Frames `payload` as a record of `type`: checksum, length, type, payload.
std::vector<uint8_t> Record(uint8_t type, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(journal::kRecordHeaderSize);
  out.reserve(out.size() + payload.size());
  PutLe16(&out[4], static_cast<uint16_t>(payload.size()));
  out[6] = type;
  out.insert(out.end(), payload.begin(), payload.end());
  // The checksum has to come last: it covers everything from byte 4 on, so length, type and
  // payload must already be in place.
  PutLe32(out.data(), Crc32(std::span<const uint8_t>(out).subspan(4)));
  return out;
}

bool ReadExtension(const uint8_t* p, DbFile& file) {
  return FileOfExtension(std::string_view(reinterpret_cast<const char*>(p), 3), file);
}

bool DecodeHolder(std::span<const uint8_t> p, JournalHolder& holder) {
  // The size test comes first because it guards the read of p[1]. The payload must end exactly
  // with the name, so surplus bytes are refused too.
  if (p.size() < 2 || p[1] > journal::kMaxUserName || p.size() != 2u + p[1]) return false;
  holder.station = p[0];
  holder.user.assign(reinterpret_cast<const char*>(p.data() + 2), p[1]);
  return true;
}

bool DecodePlan(std::span<const uint8_t> p, ChangePlan& plan) {
  if (p.empty()) return false;
  const size_t appended = p[0];
  // The second count sits behind the appended entries, so its place depends on the first. With 2
  // appended files and 1 target, targetsAt is 1 + 2 * 8 = 17 and the payload must be 17 + 1 + 4 =
  // 22 bytes long.
  const size_t targetsAt = 1 + appended * journal::kAppendedEntrySize;
  if (p.size() < targetsAt + 1) return false;
  const size_t targets = p[targetsAt];
  if (p.size() != targetsAt + 1 + targets * journal::kTargetEntrySize) return false;
  for (size_t i = 0; i < appended; ++i) {
    const uint8_t* e = p.data() + 1 + i * journal::kAppendedEntrySize;
    AppendedFile file;
    // On failure `plan` may already hold the earlier entries, so the caller must discard it.
    if (!ReadExtension(e, file.file) || e[3] > 1) return false;
    file.existed = e[3] == 1;
    file.length = GetLe32(e + 4);
    plan.appended.push_back(file);
  }
  for (size_t i = 0; i < targets; ++i) {
    const uint8_t* e = p.data() + targetsAt + 1 + i * journal::kTargetEntrySize;
    TargetFile target;
    if (!ReadExtension(e, target.file)) return false;
    if (e[3] == journal::kActionReplace) target.action = TargetAction::kReplace;
    else if (e[3] == journal::kActionDelete) target.action = TargetAction::kDelete;
    else return false;
    plan.targets.push_back(target);
  }
  return true;
}

bool DecodeRename(std::span<const uint8_t> p, std::string& newBase) {
  // A length of 0 is refused because DecodeJournal takes an empty renameTo to mean that there was
  // no rename record.
  if (p.empty() || p[0] == 0 || p[0] > journal::kMaxBaseName || p.size() != 1u + p[0]) return false;
  newBase.assign(reinterpret_cast<const char*>(p.data() + 1), p[0]);
  return true;
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> EncodeJournalStart(const JournalHolder& holder) {
  std::vector<uint8_t> out(journal::kMagic.begin(), journal::kMagic.end());
  out.push_back(journal::kVersion);
  // Fills the header up to its 8 bytes with zeros after the magic and the version.
  out.resize(journal::kFileHeaderSize, 0);
  // Cut to the limit DecodeHolder enforces; a longer name would make the holder record unreadable.
  // The cut is by bytes.
  const std::string_view user = std::string_view(holder.user).substr(0, journal::kMaxUserName);
  std::vector<uint8_t> payload = {holder.station, static_cast<uint8_t>(user.size())};
  payload.insert(payload.end(), user.begin(), user.end());
  const std::vector<uint8_t> record = Record(journal::kHolderRecord, payload);
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

std::vector<uint8_t> EncodeBeginRecord(const ChangePlan& plan) {
  std::vector<uint8_t> payload = {static_cast<uint8_t>(plan.appended.size())};
  for (const AppendedFile& file : plan.appended) {
    PutExtension(payload, file.file);
    payload.push_back(file.existed ? 1 : 0);
    uint8_t length[4];
    PutLe32(length, file.length);
    payload.insert(payload.end(), length, length + 4);
  }
  payload.push_back(static_cast<uint8_t>(plan.targets.size()));
  for (const TargetFile& target : plan.targets) {
    PutExtension(payload, target.file);
    payload.push_back(target.action == TargetAction::kReplace ? journal::kActionReplace : journal::kActionDelete);
  }
  return Record(journal::kBeginRecord, payload);
}

std::vector<uint8_t> EncodeCommitRecord() { return Record(journal::kCommitRecord, {}); }

std::vector<uint8_t> EncodeRenameRecord(std::string_view newBase) {
  std::vector<uint8_t> payload = {static_cast<uint8_t>(newBase.size())};
  payload.insert(payload.end(), newBase.begin(), newBase.end());
  return Record(journal::kRenameRecord, payload);
}

bool DecodeJournal(std::span<const uint8_t> bytes, JournalContents& contents) {
  contents = JournalContents{};
  if (bytes.size() < journal::kFileHeaderSize ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != journal::kMagic ||
      bytes[4] != journal::kVersion)
    return false;
  size_t at = journal::kFileHeaderSize;
  // `at` never passes the end, since it advances only over records found to be whole, so the
  // subtraction cannot wrap.
  while (bytes.size() - at >= journal::kRecordHeaderSize) {
    const uint8_t* head = bytes.data() + at;
    const size_t length = GetLe16(head + 4);
    if (bytes.size() - at - journal::kRecordHeaderSize < length) break;
    // The checksummed part is the 2 length bytes, the type byte and the payload. For a commit
    // record, which has no payload, that is 3 bytes.
    const auto framed = bytes.subspan(at + 4, 3 + length);
    if (Crc32(framed) != GetLe32(head)) break;
    const auto payload = bytes.subspan(at + journal::kRecordHeaderSize, length);
    const uint8_t type = head[6];
    // True while the holder is the last record accepted. A begin or rename record may follow only
    // then, which rules out a second one of either and a mix of both.
    const bool afterHolder = contents.holder && !contents.plan && contents.renameTo.empty();
    if (type == journal::kHolderRecord && !contents.holder) {
      JournalHolder holder;
      if (!DecodeHolder(payload, holder)) break;
      contents.holder = holder;
    } else if (type == journal::kBeginRecord && afterHolder) {
      ChangePlan plan;
      // Decoded into a local, so a plan that fails halfway leaves contents.plan empty.
      if (!DecodePlan(payload, plan)) break;
      contents.plan = plan;
    } else if (type == journal::kCommitRecord && contents.plan && !contents.committed && payload.empty()) {
      contents.committed = true;
    } else if (type == journal::kRenameRecord && afterHolder) {
      // DecodeRename assigns only after its checks, so renameTo stays empty when it fails.
      if (!DecodeRename(payload, contents.renameTo)) break;
    } else {
      break;
    }
    at += journal::kRecordHeaderSize + length;
  }
  // Also true when the loop stopped early or found no record; callers learn from `contents` how
  // far the journal goes.
  return true;
}

std::string StagedFileName(std::string_view base, DbFile target) {
  std::string name(base);
  name += '.';
  name += journal::kStagedMark;
  name += Extension(target).substr(1);
  return name;
}

std::string JournalFileName(std::string_view base) {
  std::string name(base);
  name += '.';
  name += journal::kExtension;
  return name;
}

}  // namespace bvx
