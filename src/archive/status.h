// The result of every archive operation that can fail: what went wrong and,
// for file operations, the DOS error code left by the failing call. Writers
// keep the first Status that was not ok and report it when they finish.
#pragma once

#include <cstdint>

namespace bvx {

enum class ArchiveCode : uint8_t {
  kOk = 0,
  kOpenFailed,   // a file could not be opened or created
  kReadFailed,   // a read returned -1 or fewer bytes than the layout needs
  kWriteFailed,  // a write returned -1 or stored fewer bytes than asked (disk full)
  kDamaged,      // stored data breaks its layout: a length or offset points outside its file
  kTooLarge,     // a value does not fit its field (line body over 4095, too many lines, ...)
  kNoMemory,     // the work memory cannot hold what the operation needs
};

class Status {
 public:
  constexpr Status() = default;
  static constexpr Status Ok() { return Status(); }
  static constexpr Status OpenFailed(uint16_t dosError) { return {ArchiveCode::kOpenFailed, dosError}; }
  static constexpr Status ReadFailed(uint16_t dosError = 0) { return {ArchiveCode::kReadFailed, dosError}; }
  static constexpr Status WriteFailed(uint16_t dosError = 0) { return {ArchiveCode::kWriteFailed, dosError}; }
  static constexpr Status Damaged() { return {ArchiveCode::kDamaged, 0}; }
  static constexpr Status TooLarge() { return {ArchiveCode::kTooLarge, 0}; }
  static constexpr Status NoMemory() { return {ArchiveCode::kNoMemory, 0}; }

  constexpr bool ok() const { return code_ == ArchiveCode::kOk; }
  constexpr ArchiveCode code() const { return code_; }
  constexpr uint16_t dosError() const { return dosError_; }
  constexpr bool operator==(const Status&) const = default;

  // A short English name of the code, for test messages and diagnostics.
  const char* Name() const;

 private:
  constexpr Status(ArchiveCode code, uint16_t dosError) : code_(code), dosError_(dosError) {}
  ArchiveCode code_ = ArchiveCode::kOk;
  uint16_t dosError_ = 0;
};

}  // namespace bvx
