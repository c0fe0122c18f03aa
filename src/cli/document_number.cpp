/*
 * Turns a document number typed by the user into a catalog record number, or into a refusal text.
 */
#include "cli/document_number.h"

#include "platform/cp437.h"

namespace bvx::cli {

using platform::Cp437;

std::optional<uint32_t> ParseDocumentNumber(std::string_view text, uint32_t documents, std::string& refusal) {
  uint64_t number = 0;
  // Nine digits stay below 10^9, so the value fits 32 bits.
  bool digits = !text.empty() && text.size() <= 9;
  for (const char c : text) {
    if (c < '0' || c > '9') digits = false;
    if (digits) number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!digits) {
    refusal = "Dokumentnummer '" + platform::Utf8ToCp437(text) + Cp437("' ungültig");
    return std::nullopt;
  }
  if (number < 1 || number > documents) {
    refusal = "Dokument " + std::to_string(number) + " gibt es nicht (die Textdatenbank hat " +
              std::to_string(documents) + " Dokumente)";
    return std::nullopt;
  }
  // With 5 documents, "5" gives record 4, while "0" and "6" were refused above.
  return static_cast<uint32_t>(number - 1);
}

}  // namespace bvx::cli
