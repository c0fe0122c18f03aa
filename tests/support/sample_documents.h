// Stored documents for tests that show or print them, built for
// BuildSampleDatabase: a dBase table of two fields and one record.
#pragma once

#include <string>

#include "support/sample_database.h"

namespace bvx::test {

// KUNDEN.DBF: fields NAME (8) and ORT (5), header length 97, record length
// 14, one record " Meier    Bonn " as the store keeps it (a blank after
// each field).
inline SampleDocument KundenDbase() {
  std::string header(97, '\0');
  header[0] = '\x03';
  header[4] = 1;
  header[8] = 97;
  header[10] = 14;
  header.replace(32, 4, "NAME");
  header[32 + 11] = 'C';
  header[32 + 16] = 8;
  header.replace(64, 3, "ORT");
  header[64 + 11] = 'C';
  header[64 + 16] = 5;
  header[96] = '\x0D';
  SampleDocument d;
  d.fileName = "KUNDEN.DBF";
  d.title = "Kunden";
  d.typeWord = 0x00C4;
  d.header = header;
  d.lines = {" Meier    Bonn "};
  return d;
}

}  // namespace bvx::test
