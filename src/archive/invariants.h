// Checks a complete database against the consistency rules of its file
// set: catalog size, order files, reference lists, word count and maximum
// word length, prefix table, and that every stored offset lies inside its
// file and every document's line records chain up as its catalog record
// and line index say. Used by tests after every change and by the
// information screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bvx {

class Dos;

enum class Invariant {
  kMissingFile,    // one of the nine files of a complete database is missing
  kCatalogSize,    // not 129 x documents, or more than 32000 documents
  kDocument,       // a document's offsets, line records, line index or Word tail
  kOrderFile,      // not one entry per document, or not sorted by its key
  kHeader,         // format mark clear, word count or maximum word length wrong
  kWordIndex,      // word records out of order or pointing outside their files
  kReferenceList,  // empty, not ascending, or a number beyond the catalog
  kPrefixTable,    // not the table the word records give
};

struct InvariantViolation {
  Invariant what;
  // One line in German (code page 437) naming the file and, where there is
  // one, the document (counted from 1) or word: what the companion's check prints.
  std::string detail;
};

// Empty when the database of `base` keeps every rule.
std::vector<InvariantViolation> CheckDatabase(Dos& dos, std::string_view base);

}  // namespace bvx
