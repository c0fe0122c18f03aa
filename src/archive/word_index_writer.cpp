/*
 * Takes words in one of two ways: AddWord gets a whole list, AddOccurrence builds one from single
 * documents. In the second way the numbers go to the reference file at once, while the word's
 * record and text wait for WritePending, when its count is known. Both ways share lastWord_ for
 * the order check. Finish must end the run, or the last collected word gets no record.
 */
#include "archive/word_index_writer.h"

namespace bvx {

WordIndexWriter::WordIndexWriter(Dos& dos, int recordHandle, int textHandle, int referenceHandle)
    : records_(dos, recordHandle, 0, 11 * 2900), texts_(dos, textHandle, 0, 16384), references_(dos, referenceHandle) {}

void WordIndexWriter::Fail(const Status& status) {
  if (status_.ok()) status_ = status;
}

void WordIndexWriter::AddWord(std::string_view text, std::span<const uint16_t> list) {
  if (!status_.ok()) return;
  // A word still being collected goes first, so that lastWord_ is up to date for the check below.
  WritePending();
  if (text.empty() || text.size() > kMaxWordLength || list.empty() || list.size() > 0xFFFF ||
      (haveLastWord_ && CompareWords(lastWord_, text) >= 0)) {
    return Fail(Status::Damaged());
  }
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i] <= list[i - 1]) return Fail(Status::Damaged());
  }
  // Both positions are read before the writes below advance them; three references starting at 100
  // put the next list at 106.
  const WordRecord record{static_cast<uint8_t>(text.size()), references_.position(), texts_.position(),
                          static_cast<uint16_t>(list.size())};
  for (const uint16_t d : list) references_.WriteLe16(d);
  const auto bytes = EncodeWordRecord(record);
  records_.Write(bytes.data(), bytes.size());
  texts_.Write(text.data(), text.size());
  lastWord_.assign(text);
  haveLastWord_ = true;
  ++wordCount_;
  if (static_cast<int>(text.size()) > maxWordLength_) maxWordLength_ = static_cast<int>(text.size());
  for (const FileWriter* w : {&records_, &texts_, &references_}) Fail(w->status());
}

void WordIndexWriter::AddOccurrence(std::string_view text, uint16_t document) {
  if (!status_.ok()) return;
  if (pendingCount_ > 0 && text == pending_) {
    // A repeated document is refused, and so is occurrence 65536, which the 16-bit count in the
    // record could not hold.
    if (document <= pendingLast_ || pendingCount_ == 0xFFFF) return Fail(Status::Damaged());
  } else {
    WritePending();
    if (!status_.ok()) return;
    if (text.empty() || text.size() > kMaxWordLength || (haveLastWord_ && CompareWords(lastWord_, text) >= 0)) {
      return Fail(Status::Damaged());
    }
    pending_.assign(text);
    pendingOffset_ = references_.position();
    pendingCount_ = 0;
  }
  references_.WriteLe16(document);
  pendingLast_ = document;
  ++pendingCount_;
  Fail(references_.status());
}

void WordIndexWriter::WritePending() {
  if (pendingCount_ == 0 || !status_.ok()) return;
  const WordRecord record{static_cast<uint8_t>(pending_.size()), pendingOffset_, texts_.position(),
                          static_cast<uint16_t>(pendingCount_)};
  const auto bytes = EncodeWordRecord(record);
  records_.Write(bytes.data(), bytes.size());
  texts_.Write(pending_.data(), pending_.size());
  lastWord_ = pending_;
  haveLastWord_ = true;
  ++wordCount_;
  if (static_cast<int>(pending_.size()) > maxWordLength_) maxWordLength_ = static_cast<int>(pending_.size());
  // With the count at 0 a second call does nothing, and the next occurrence starts a new word.
  pendingCount_ = 0;
  pendingLast_ = -1;
  Fail(records_.status());
  Fail(texts_.status());
}

Status WordIndexWriter::Finish() {
  WritePending();
  for (FileWriter* w : {&records_, &texts_, &references_}) Fail(w->Flush());
  return status_;
}

}  // namespace bvx
