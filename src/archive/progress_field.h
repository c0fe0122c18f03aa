// The percentage shown in the progress text of a long step ("...      %").
// The archive units only count; where the number appears (the log area) is
// the caller's business, given as a function that shows one value.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace bvx {

// Shows the progress number (0..100) at the caller's field.
using ProgressFn = std::function<void(int value)>;

// Thresholds t[k] = total * (k + 1) / 100; the number rises by one each
// time the handled count passed to Handled() exceeds t[number].
class ProgressField {
 public:
  ProgressField(uint32_t total, ProgressFn show);

  // Raises the number by one (and shows it) when `handled` exceeds the
  // threshold of the current number.
  void Handled(uint32_t handled);
  // Shows 100.
  void Finish();
  int value() const { return value_; }

 private:
  std::array<uint32_t, 100> thresholds_{};
  ProgressFn show_;
  int value_ = 0;
};

}  // namespace bvx
