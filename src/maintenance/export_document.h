// One stored document exported into a target directory, without a screen:
// the name safety (a plain 8.3 name only, and never a file of the database
// being read), whether a file of that name is already there, and the log
// texts of export. The export screen and the companion's export share them.
#pragma once

#include <string>
#include <string_view>

#include "archive/catalog_record.h"
#include "archive/status.h"

namespace bvx {

class Dos;

// The name a document is exported under: its stored file name.
std::string ExportName(const CatalogRecord& record);

// "" when `name` may be written into `directory`; otherwise the log line
// of the refusal (code page 437): the name is no plain 8.3 name, or it
// names a file of the database `database`.
std::string ExportNameRefusal(Dos& dos, std::string_view directory, std::string_view name, std::string_view database);

// True when a file `path` is there, also one that cannot be read.
bool ExportTargetExists(Dos& dos, const std::string& path);

// "Dokument '<name>'" followed by `utf8Rest` (code page 437).
std::string DocumentText(std::string_view name, std::string_view utf8Rest);

// What the log says behind "Dokument '%s' wird erstellt ... " about the
// result of WriteSourceFile: "ok." or the failure.
std::string ExportResultText(const Status& status);

// True for the failure that ends an export run: the target disk is full.
bool EndsExport(const Status& status);

}  // namespace bvx
