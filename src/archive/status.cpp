#include "archive/status.h"

namespace bvx {

const char* Status::Name() const {
  switch (code_) {
    case ArchiveCode::kOk: return "ok";
    case ArchiveCode::kOpenFailed: return "open failed";
    case ArchiveCode::kReadFailed: return "read failed";
    case ArchiveCode::kWriteFailed: return "write failed";
    case ArchiveCode::kDamaged: return "damaged";
    case ArchiveCode::kTooLarge: return "too large";
    case ArchiveCode::kNoMemory: return "no memory";
  }
  return "?";
}

}  // namespace bvx
