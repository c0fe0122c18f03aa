// A stored document written back as its source file: the stored header
// block, every line decoded (a dBase line rebuilt into its record: byte 0,
// then each field without the separator the store put after it), then the
// kind's end: FFh for TARVO, 1Ah for dBase, the unpacked Word tail, nothing
// for ASCII. Export, the original-file output and the save before removal
// all write documents through here, so the three give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/catalog_record.h"
#include "archive/status.h"

namespace bvx {

class Dos;

// Where the bytes of a source document go: a file (WriteSourceFile), or the
// companion's standard output.
class SourceSink {
 public:
  virtual ~SourceSink() = default;
  virtual void Write(const uint8_t* data, size_t n) = 0;
  // The sink's first failure; Ok while every write went through.
  virtual Status status() const = 0;
};

// Streams the document of `record` into `out`. Damaged when the document
// cannot be read whole (out then holds a part of it); the sink's first
// failure otherwise. The reader files are the text store and the line
// index, open for reading.
Status WriteSourceDocument(Dos& dos, int textHandle, int indexHandle, const CatalogRecord& record,
                           SourceSink& out);

// True for a stored file name that may be joined to a target directory: a
// plain 8.3 name, without drive, path, wildcard or control character, and
// neither "." nor "..". A catalog may be damaged or made elsewhere; any
// other name could write outside the target.
bool IsPlainFileName(std::string_view name);

// True when the file `name` in `directory` is one of the ten files of the
// database `base`, its journal or the staged file of one of them: writing
// it would overwrite what is being read or changed.
// Directories are compared in their DOS form, case-insensitively, a path
// without drive or without leading backslash taken from the current drive
// and directory ("C:" is the root of C); a drive letter that stands for the
// same host directory as another is not seen through.
bool NamesDatabaseFile(Dos& dos, std::string_view directory, std::string_view name, std::string_view base);

// Writes the document as the file `targetPath` through a ReplacingFile
// (archive/file_replace.h): the bytes go to a work file beside the target,
// which takes the target's name only once it is complete and closed, so an
// older file of that name survives every failure and no other file is
// touched. With `storedTime` the new file gets the stored DOS date and
// time (a stored value that names no time, such as month 0, leaves it the
// time of writing). On failure nothing of the new file is left. Damaged (the document
// is unreadable), OpenFailed (the work file cannot be created), or
// WriteFailed: dosError() 0 for a full disk, else the DOS code of the
// failed write, close, time stamp or rename.
Status WriteSourceFile(Dos& dos, int textHandle, int indexHandle, const CatalogRecord& record,
                       std::string_view targetPath, bool storedTime);

}  // namespace bvx
