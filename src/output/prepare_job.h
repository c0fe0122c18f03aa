// Preparing a job of the output menu before its first byte: the printer's
// readiness (the not-ready box until it is ready or the user gives up), or
// for a file the name dialogue, the refusal of a name that is a file of
// the open database or the printer description (writing it would destroy
// what is being read), the overwrite question and the new file.
#pragma once

#include <string>

#include "output/output_job.h"
#include "query/query_database.h"

namespace bvx {

// The name of a file target, asked with `preset` in the field. "" when no
// job is to start: ESC or an empty name, a name that is a file of
// `database` or "STANDARD.PRT" (after the "Fehler bei Dateieröffnung" box),
// or an existing file the user does not want overwritten.
std::string AskTargetFile(Screen& screen, Dos& dos, const QueryDatabase& database, std::string preset);

// Starts `job` for `target`: the printer once it is ready, a file under a
// name asked for (an empty preset). Shows "In Arbeit ..." on the status
// line. False when the job is not to start (ESC in a box, no name, the
// file cannot be created: its box has been shown).
bool PrepareJob(OutputJob& job, const QueryDatabase& database, OutputTarget target);

}  // namespace bvx
