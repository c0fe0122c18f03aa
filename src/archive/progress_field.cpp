/*
 * Turns a running count into a percentage that climbs at most one step per call, so a count that
 * jumps ahead lags until Finish() forces 100.
 */
#include "archive/progress_field.h"

#include <utility>

namespace bvx {

ProgressField::ProgressField(uint32_t total, ProgressFn show) : show_(std::move(show)) {
  for (uint32_t k = 0; k < 100; ++k) thresholds_[k] = static_cast<uint32_t>(uint64_t{total} * (k + 1) / 100);
}

void ProgressField::Handled(uint32_t handled) {
  if (value_ < 100 && handled > thresholds_[value_]) {
    ++value_;
    if (show_) show_(value_);
  }
}

void ProgressField::Finish() {
  value_ = 100;
  if (show_) show_(100);
}

}  // namespace bvx
