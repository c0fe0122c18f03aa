// The result of every archive and indexer operation that can fail: what went
// wrong and, for file operations, the DOS error code left by the failing
// call. Writers keep the first Status that was not ok and report it when
// they finish. (The DOS services below keep their own -1 and LastError();
// the code that calls them turns a failure into a Status right there.)
#pragma once

#include <cstdint>

namespace bvx {

enum class StatusCode : uint8_t {
  kOk = 0,
  kOpenFailed,    // a file could not be opened or created
  kReadFailed,    // a read returned -1 or fewer bytes than the layout needs
  kWriteFailed,   // a write returned -1 or stored fewer bytes than asked (disk full)
  kDamaged,       // stored data breaks its layout: a length or offset points outside its file
  kTooLarge,      // a value does not fit its field (line body over 4095, too many lines, ...)
  kNoMemory,      // the work memory cannot hold what the operation needs
  kInterrupted,   // a termination signal stopped the work at a safe point
  kNoRoom,        // the drive lacks the room a change needs; refused before anything was written
};

class Status {
 public:
  constexpr Status() = default;
  static constexpr Status Ok() { return Status(); }
  static constexpr Status OpenFailed(uint16_t dosError) { return {StatusCode::kOpenFailed, dosError}; }
  static constexpr Status ReadFailed(uint16_t dosError = 0) { return {StatusCode::kReadFailed, dosError}; }
  static constexpr Status WriteFailed(uint16_t dosError = 0) { return {StatusCode::kWriteFailed, dosError}; }
  static constexpr Status Damaged() { return {StatusCode::kDamaged, 0}; }
  static constexpr Status TooLarge() { return {StatusCode::kTooLarge, 0}; }
  static constexpr Status NoMemory() { return {StatusCode::kNoMemory, 0}; }
  static constexpr Status Interrupted() { return {StatusCode::kInterrupted, 0}; }
  static constexpr Status NoRoom() { return {StatusCode::kNoRoom, 0}; }

  constexpr bool ok() const { return code_ == StatusCode::kOk; }
  constexpr StatusCode code() const { return code_; }
  constexpr uint16_t dosError() const { return dosError_; }
  constexpr bool operator==(const Status&) const = default;

  // A short English name of the code, for test messages and diagnostics.
  const char* Name() const;

 private:
  constexpr Status(StatusCode code, uint16_t dosError) : code_(code), dosError_(dosError) {}
  StatusCode code_ = StatusCode::kOk;
  uint16_t dosError_ = 0;
};

}  // namespace bvx
