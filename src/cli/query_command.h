// "belvox query DATENBANK BEGRIFF... [--mode und|oder|frei] [--json]
// [--count]": the documents a word combination finds, as the query screen
// finds them, one line per hit in hit order.
#pragma once

#include "cli/command.h"

namespace bvx::cli {

const Command& QueryCommand();

}  // namespace bvx::cli
