/*
 * Checks how ParseDocumentNumber turns typed text into a record index, given the number of
 * documents. Each row pairs the expected index, or none, with the exact refusal, which stays empty
 * on success.
 */
#include "cli/document_number.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace bvx::cli {
namespace {

TEST(DocumentNumber, CountsFromOneInsideTheCatalog) {
  struct Case {
    const char* text;
    uint32_t documents;
    std::optional<uint32_t> record;
    std::string refusal;
  };
  // Typed numbers start at 1 and records at 0, so "007" of 9 gives record 6. 4294967297 is 2^32 +
  // 1: cut to 32 bits it would become 1 and pass as a valid document.
  const Case cases[] = {
      {"1", 5, 0, ""},
      {"5", 5, 4, ""},
      {"007", 9, 6, ""},
      {"0", 5, std::nullopt, "Dokument 0 gibt es nicht (die Textdatenbank hat 5 Dokumente)"},
      {"6", 5, std::nullopt, "Dokument 6 gibt es nicht (die Textdatenbank hat 5 Dokumente)"},
      {"1", 0, std::nullopt, "Dokument 1 gibt es nicht (die Textdatenbank hat 0 Dokumente)"},
      {"", 5, std::nullopt, platform::Cp437("Dokumentnummer '' ungültig")},
      {"+1", 5, std::nullopt, platform::Cp437("Dokumentnummer '+1' ungültig")},
      {"4294967297", 5, std::nullopt, platform::Cp437("Dokumentnummer '4294967297' ungültig")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string refusal;
    EXPECT_EQ(ParseDocumentNumber(c.text, c.documents, refusal), c.record);
    EXPECT_EQ(refusal, c.refusal);
  }
}

}  // namespace
}  // namespace bvx::cli
