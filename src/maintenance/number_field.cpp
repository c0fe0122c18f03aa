/*
 * Formats counts for a fixed-width column and guards a quotient against a zero divisor.
 */
#include "maintenance/number_field.h"

namespace bvx {

std::string NumberField(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // 4096 gets its dot at i = 1, where 3 digits remain; i > 0 keeps 123 from becoming .123.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  constexpr size_t kWidth = 10;
  if (grouped.size() < kWidth) grouped.insert(0, kWidth - grouped.size(), ' ');
  return grouped;
}

uint64_t GuardedQuotient(uint64_t numerator, uint64_t denominator) {
  return denominator == 0 ? 0 : numerator / denominator;
}

}  // namespace bvx
