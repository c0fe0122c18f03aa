// The files of one database: a base path (directory and base name of at
// most 8 characters, no extension) and ten extensions. Creating and
// deleting the set as a whole (renaming it, with its undo, is the shell's).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "archive/status.h"

namespace bvx {

class Dos;

enum class DbFile {
  kCatalog,      // "$DC" document catalog
  kTextStore,    // "$TX" text store
  kLineIndex,    // "$DB" line index
  kPrefixTable,  // "$MX" header and prefix table
  kWordRecords,  // "$WX" word records
  kWordTexts,    // "$WT" word texts
  kReferences,   // "$WB" reference lists
  kTitleOrder,   // "$DS" title order file
  kNameOrder,    // "$DN" name order file
  kNotice,       // "$VS" optional notice text
};

// All ten, in the order in which a rename moves them.
inline constexpr std::array<DbFile, 10> kRenameOrder = {
    DbFile::kCatalog,     DbFile::kTextStore,  DbFile::kPrefixTable, DbFile::kWordRecords, DbFile::kReferences,
    DbFile::kWordTexts,   DbFile::kLineIndex,  DbFile::kNameOrder,   DbFile::kTitleOrder,  DbFile::kNotice};

// "$DC", "$TX", ...
std::string_view Extension(DbFile file);
// The file of the set with extension `extension` (upper case); false for
// any other text.
bool FileOfExtension(std::string_view extension, DbFile& file);
// base + "." + extension.
std::string DatabaseFileName(std::string_view base, DbFile file);

// Creates the catalog, text store and line index empty (replacing files of
// those names), as the first add-texts run of a new database does. On a
// failure the files already created are deleted again.
Status CreateDocumentFiles(Dos& dos, std::string_view base);

// Deletes every file of the set that exists, the notice file included.
// Returns the number of files deleted.
int DeleteFileSet(Dos& dos, std::string_view base);

}  // namespace bvx
