/*
 * Builds run file names from their number: 3 gives SORTWK3.TMP.
 */
#include "indexer/work_files.h"

namespace bvx {

std::string RunFileName(int number) { return "SORTWK" + std::to_string(number) + ".TMP"; }

}  // namespace bvx
