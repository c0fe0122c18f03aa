// The order a list report prints its documents in: alphabetical through a
// title or name order file, or the hit order the hit list screen saved
// while it shows its list sorted.
#pragma once

#include <cstdint>
#include <string>

namespace bvx {

class Dos;

// Puts the `count` document numbers of `list` in the order of the open
// order file `orderHandle` (2 bytes per document number), in one pass over
// the file from its start, each number placed at most once. Numbers the
// file does not hold (an order file that does not match the catalog)
// follow in their present order, so every number of the list is there
// exactly once afterwards. `previous` (count entries) receives the list as
// it was. A list holding a number no document can have (32768 or more)
// stays as it is.
void OrderDocuments(Dos& dos, int orderHandle, uint16_t* list, int32_t count, uint16_t* previous);

// Reads the `count` numbers of the hit order file `fileName` into
// `target`. False, with `target` in any state, when the file is missing,
// cannot be read or does not hold exactly `count` numbers.
bool ReadHitOrder(Dos& dos, const std::string& fileName, uint16_t* target, int32_t count);

}  // namespace bvx
