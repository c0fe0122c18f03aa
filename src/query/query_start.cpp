/*
 * Puts the opening of a database on the query screen: it passes the work memory on, and turns a
 * returned message into two alert lines and a wait for a key.
 */
#include "query/query_start.h"

#include <cctype>

#include "platform/cp437.h"

namespace bvx {

std::string DisplayNameOf(const std::string& path) {
  const size_t cut = path.find_last_of(":\\/");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // toupper is undefined for negative char values, hence the cast.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

bool OpenQueryDatabase(QueryState& state) {
  const std::string failure = OpenQueryIndex(state.system.dos, state.system.work, state);
  if (failure.empty()) return true;
  // Shown in rows 20 and 21; the query returns after a key.
  Screen& screen = state.screen;
  const uint8_t alert = screen.Colours().alert;
  screen.PutText(20, 2, failure, alert);
  screen.PutText(21, 2, platform::Cp437("Taste drücken ..."), alert);
  screen.ReadKey();
  return false;
}

}  // namespace bvx
