// A database open as the query reads it, without any screen: its files
// (QueryDatabase), the figures of its header, the prefix table loaded to
// the start of the work memory and the three work areas behind it. The
// query screens and the companion's query and words commands search it.
#pragma once

#include <cstdint>
#include <string>

#include "dos/system.h"
#include "query/query_database.h"
#include "query/word_lookup.h"
#include "query/work_areas.h"

namespace bvx {

struct QueryIndex {
  QueryIndex(Dos& dos, std::string basePath) : database(dos, std::move(basePath)) {}

  QueryDatabase database;

  // From the database header.
  int maxWordLength = 0;
  int nameDisplayMode = 0;
  bool exportProtected = false;
  uint32_t wordCount = 0;

  PrefixTable prefixTable;  // over the start of the work memory
  QueryWorkAreas areas;

  int32_t DocumentCount() const { return database.DocumentCount(); }
};

// Settles what an interrupted change left, opens the files in the query's
// order ($DC, $DB, $TX, $MX, then $WX, $WB, $DS, $DN, $WT) under the
// readers' snapshot (archive/database_open.h), loads the prefix table to
// the start of `work` (at most 65535 bytes of entries), computes the work
// areas and checks the open files for damage. Returns "" on success;
// otherwise the query's message (code page 437): "FEHLER: Datei ... nicht
// gefunden!", a damaged prefix table, too little work memory, or the damage
// found; every file opened is closed again.
std::string OpenQueryIndex(Dos& dos, const WorkMemory& work, QueryIndex& index);

}  // namespace bvx
