// The checks a database passes before a function uses it: what a few
// sequential reads of the small files find, never the text store's
// contents. File lengths against the header and against each other
// (catalog a multiple of 129 within 32000 records, word records eleven
// bytes a word of the header's count, order files two bytes a document);
// every catalog record with a file name, a known type word and its stretch
// inside the text store; every document's line index entries inside the
// line index and pointing into its stretch; each order file a permutation
// sorted by its key; the prefix table's order and final entry; every word's
// text inside the word texts, after the word before it and with the first
// bytes its prefix block says; every reference list inside the reference
// file, ascending and naming documents of the catalog. A damaged database
// would otherwise give wrong answers without a word (a word "not found",
// blank rows, a document of a million lines).
//
// Two tests would cost a query on a large database most of its time if
// they read everything: the word index, which grows with the vocabulary,
// and the order of the order files, which needs every title. Up to a few
// thousand words (documents) they are made whole; beyond that, by a
// sample. Of the word index: the first and last word of every prefix
// block, a fixed number of words at an even stride, and the last word,
// each with the word before it for the order test. Of an order file:
// the same number of neighbouring pairs at an even stride and the last
// pair, while whether it holds every document once is still tested
// whole, so the catalog is read once, keeping only the sampled records.
// The lengths stay exact (eleven bytes a word, the reference file even),
// so a file cut, emptied or swapped is still found, and a zeroed one fails
// at the first word sampled (the reference file at the first list of two
// or more numbers). What the sample cannot find is a single damaged record
// between its samples, or two documents out of order there; the
// companion's full check finds that.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/file_set.h"

namespace bvx {

class Dos;

// The files of a database as a reader holds them open: a handle (-1 for a
// file that is missing or not opened) and the length to trust, which may
// be less than the file's (the part a change in progress has appended is
// not yet the database's).
struct OpenDatabaseFiles {
  std::array<int, 10> handle;
  std::array<uint32_t, 10> length{};
  OpenDatabaseFiles() { handle.fill(-1); }
  int Handle(DbFile f) const { return handle[static_cast<size_t>(f)]; }
  uint32_t Length(DbFile f) const { return length[static_cast<size_t>(f)]; }
};

struct DamageFinding {
  bool damaged = false;
  DbFile file = DbFile::kCatalog;  // the file found at fault
};

// Checks what the open files allow; a file that is not open is skipped
// with every check it takes part in (a missing file is its user's message,
// not damage). A prefix table without the current-format mark ends the
// checks of the word index: its files are in the predecessor's format,
// which the guard refuses, unless its byte 0 cannot be one (a zeroed table),
// which is damage. A read error counts as damage of the file read.
// Files the host can vouch for (see Dos::SettledStamp) that passed as
// they are now, with the same trusted lengths, pass again without being
// read; what passes is recorded so (Dos::RecordPassed).
DamageFinding FindDamage(Dos& dos, const OpenDatabaseFiles& files);

// The refusal of a damaged database, UTF-8 (platform::Cp437 gives the
// program's form).
inline constexpr std::string_view kDamagedText = "Die Textdatenbank ist beschädigt";
// "(Datei BRIEFE.$WX)" for the file of the database `base`: the directory
// is left out, so the text fits a line.
std::string DamagedFileText(std::string_view base, DbFile file);
// Both in one line, code page 437: "Die Textdatenbank ist beschädigt
// (Datei BRIEFE.$WX)".
std::string DamageMessage(std::string_view base, DbFile file);

}  // namespace bvx
