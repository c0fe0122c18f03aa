/*
 * Maps each status code to a fixed string literal, which the caller need not free.
 */
#include "archive/status.h"

namespace bvx {

const char* Status::Name() const {
  switch (code_) {
    case StatusCode::kOk: return "ok";
    case StatusCode::kOpenFailed: return "open failed";
    case StatusCode::kReadFailed: return "read failed";
    case StatusCode::kWriteFailed: return "write failed";
    case StatusCode::kDamaged: return "damaged";
    case StatusCode::kTooLarge: return "too large";
    case StatusCode::kNoMemory: return "no memory";
    case StatusCode::kInterrupted: return "interrupted";
    case StatusCode::kNoRoom: return "no room";
  }
  // Reached only by a value outside the enumerators, since every one of them returns above.
  return "?";
}

}  // namespace bvx
