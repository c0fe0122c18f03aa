// Document output: the stored text of one document printed line by line,
// alone (F2 of the viewer's output menu) or as the content of a list
// report entry, optionally with the hits marked; and "Original-Datei", the
// stored document written back as its source file (F3).
//
// Line ends on paper: TARVO, dBase and Word lines that do not end
// themselves get the job's line end; a line ending in CR LF keeps it (and
// counts on the page); a line ending in a bare LF (texts stored run-length
// packed) is written without it and gets the job's line end, so it counts
// and never reaches the printer as a bare LF. A line longer than the line
// width loses its visible tail, never its line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/catalog_record.h"
#include "document/hit_marking.h"
#include "output/output_job.h"
#include "query/query_database.h"

namespace bvx {

// One decoded line made ready for the paper.
struct PrintLine {
  std::string text;      // the visible characters (cut) and the line end the text keeps
  size_t visible = 0;    // how many of them are visible characters
  bool lineEnd = false;  // the job's line end is to follow
};

// `decoded` is the line as DecodeDisplayLine gives it with the control
// characters kept (and a dBase line cut to its record); `typeWord` is the
// document's.
PrintLine PreparePrintLine(std::string_view decoded, uint16_t typeWord, int width);

// The document of `record` in the open `database`.
struct DocumentSource {
  Dos& dos;
  const QueryDatabase& database;
  const CatalogRecord& record;
  bool utf8Lines;  // System::utf8Lines: UTF-8 lines printed as code page 437
};

// Prints the document into `job` as list kind `listKind` (0 alone: with
// JobStart, and a PageFeed for an unpacked TARVO document, and JobEnd; 1 or
// 2 inside a hit list or word reference report, whose pages its lines
// count on). With `marker` (not null) its hits are marked. A document the
// text store cannot give back is printed as far as it can be read and the
// rest reported in a box. Returns true when the user stopped the job (then
// without PageFeed and JobEnd).
bool PrintDocument(OutputJob& job, const DocumentSource& document, int listKind, const HitMarker* marker);

// F2 of the document menu: prepares a printer job, prints the document
// alone and ends the job.
void PrintDocumentAlone(OutputJob& job, const DocumentSource& document);

// F3 of the document menu: the stored document written back as a file,
// the name preset with its stored file name; under exactly that name the
// file gets the stored date and time. An older file of the name chosen is
// replaced only by a complete new one; every failure is shown in its box.
void OutputSourceFile(Screen& screen, const DocumentSource& document);

}  // namespace bvx
