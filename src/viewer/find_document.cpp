/*
 * Finds a document by the beginning of its title or file name. FindDocument reads the entry from
 * the input row, and FindOrderPosition turns it into a sort key and searches the order file of the
 * current view by halving. KeyAt fetches each key to compare, going from order position to
 * document number to catalog record.
 */
#include "viewer/find_document.h"

#include "archive/sort_key.h"
#include "document/document_entry.h"
#include "platform/cp437.h"
#include "query/query_screen.h"

namespace bvx {
namespace {

// Kept apart from -1, no match, so that FindDocument can show a message for it.
constexpr int32_t kReadError = -2;

// The sort key of the document at order position `position`, cut to `k`.
bool KeyAt(QueryState& state, DbFile order, int32_t position, size_t k, std::string& key) {
  uint16_t number = 0;
  CatalogRecord record;
  if (!state.database.ReadOrderEntry(order, position, number) ||
      !state.database.ReadCatalog(number, record))
    return false;
  key = order == DbFile::kTitleOrder ? SortKey(record.title, kTitleKeyLength)
                                     : SortKey(record.fileName, kNameKeyLength);
  // Cutting makes the comparison one of beginnings: for the wanted key BER, a stored key BERLIN
  // counts as BER and matches.
  if (key.size() > k) key.resize(k);
  return true;
}

}  // namespace

int32_t FindOrderPosition(QueryState& state, const std::string& typed) {
  const bool names = state.fileNamesView;
  const DbFile order = names ? DbFile::kNameOrder : DbFile::kTitleOrder;
  std::string text = typed;
  // From display mode 2 on, the typed name is converted first, because KeyAt builds its keys from
  // the file names as stored.
  if (names && state.nameDisplayMode >= 2) {
    const std::string& last = state.database.LastCatalogRecord().fileName;
    text = EncodeNameForm(typed, state.nameDisplayMode, last.empty() ? ' ' : last[0]);
  }
  const std::string wanted = SortKey(text, names ? kNameKeyLength : kTitleKeyLength);
  // An order entry is a 16-bit document number, two bytes.
  const int32_t n = static_cast<int32_t>(state.database.Size(order) / 2);
  // Lower bound: the first position whose cut key is not below the wanted
  // key. The cut keys ascend with the order file, so it is the first match
  // when there is one.
  int32_t low = 0;
  int32_t high = n;
  std::string key;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (!KeyAt(state, order, mid, wanted.size(), key)) return kReadError;
    if (key < wanted)
      low = mid + 1;
    else
      high = mid;
  }
  if (low == n) return -1;
  // Read again because `key` holds the last position probed, which need not be `low`.
  if (!KeyAt(state, order, low, wanted.size(), key)) return kReadError;
  return key == wanted ? low : -1;
}

int32_t FindDocument(QueryState& state, bool listSorted) {
  Screen& screen = state.screen;
  const ColourScheme& c = screen.Colours();
  const int result = QueryInputField(screen, kInputRow, kInputColumn, state.input, kQueryInputWidth, -1,
                                     InputFieldKeys{}, c.input);
  screen.FillCells(kInputRow, kInputColumn, ' ', c.normal, kQueryInputWidth);
  if (result == kInputEscape || state.input.empty()) return -1;
  ShowMessage(screen, state.fileNamesView ? "Datei wird gesucht ..." : "Document wird gesucht ...", c.normal);
  screen.Flush();
  const int32_t position = FindOrderPosition(state, state.input);
  if (position == kReadError) {
    ShowMessage(screen, platform::Cp437("Die Sortierfolge der Textdatenbank ist nicht lesbar"), c.normal);
    screen.ErrorTone();
    return -1;
  }
  if (position < 0) {
    screen.ErrorTone();
    return -1;
  }
  // A sorted list wants the order position; otherwise the entry there is turned into the document
  // number.
  if (listSorted) return position;
  uint16_t number = 0;
  const DbFile order = state.fileNamesView ? DbFile::kNameOrder : DbFile::kTitleOrder;
  if (!state.database.ReadOrderEntry(order, position, number)) return -1;
  return number;
}

}  // namespace bvx
