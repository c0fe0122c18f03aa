// A printer description for tests whose control codes and a few
// characters send visible markers, so that a job's bytes can be compared
// with an expectation built from the source texts: JobStart "<J>", JobEnd
// "</J>", PageFeed "<P>", LineEnd "<L>\n", EmphasisOn "<E>", EmphasisOff
// "</E>", MarkOn "<M>", MarkOff "</M>"; "ä" sends "{ae}", "ß" "{ss}", CR
// "<CR>", and "~" nothing (an empty sequence). Every other character is
// sent as itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/printer_driver.h"

namespace bvx::test {

class MarkerDriver {
 public:
  explicit MarkerDriver(int lineWidth = 80, int pageLength = 66, int port = 0);
  MarkerDriver(const MarkerDriver&) = delete;
  MarkerDriver& operator=(const MarkerDriver&) = delete;

  // The loaded description (its sequences point into this object).
  const PrinterDriver& driver() const { return driver_; }
  PrinterDriver& driver() { return driver_; }
  // The file "STANDARD.PRT" of this description.
  std::vector<uint8_t> FileBytes() const;
  void WriteFile(const std::string& path) const;

 private:
  std::vector<uint8_t> area_;
  std::vector<uint8_t> fixed_;
  PrinterDriver driver_;
};

// What the marker driver sends for the code page 437 characters of `text`.
std::string Paper(std::string_view text);

// The markers of the control codes.
inline constexpr std::string_view kJobStart = "<J>";
inline constexpr std::string_view kJobEnd = "</J>";
inline constexpr std::string_view kPageFeed = "<P>";
inline constexpr std::string_view kLineEnd = "<L>\n";

}  // namespace bvx::test
