/*
 * Gives the five-character label for a document kind, one label serving both dBASE kinds.
 */
#include "archive/document_kind.h"

namespace bvx {

std::string_view KindName(int kind) {
  switch (kind) {
    case kKindAscii: return "ASCII";
    case kKindTarvo: return "TARVO";
    case kKindDbase2: return "dBASE";
    case kKindWord: return "WORD ";
    case kKindDbase: return "dBASE";
  }
  return "?????";
}

}  // namespace bvx
