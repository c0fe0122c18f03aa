// The whole invariant check and the damage checks at open over a database
// whose nine files come from the input: every reader of the format meets
// damaged data here.
#include <cstdint>

#include "archive/database_open.h"
#include "archive/invariants.h"
#include "scratch_drive.h"

using namespace bvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kFiles[] = {"D.$DC", "D.$TX", "D.$DB", "D.$MX", "D.$WX",
                                       "D.$WT", "D.$WB", "D.$DS", "D.$DN"};
  const fuzz::Pieces p = fuzz::Split(data, size, 9);
  for (int i = 0; i < 9; ++i) fuzz::PutFile(kFiles[i], p.data[i], p.size[i]);
  CheckDatabase(fuzz::ScratchDos(), "C:\\D");
  CheckBeforeUse(fuzz::ScratchDos(), "C:\\D");
  return 0;
}
