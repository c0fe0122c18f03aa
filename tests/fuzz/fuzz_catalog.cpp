// Catalog records from arbitrary bytes: decoding, encoding again (every
// text stays within its field and terminated) and reading a catalog file.
#include <cstdint>
#include <cstdlib>

#include "archive/catalog.h"
#include "archive/catalog_record.h"
#include "scratch_drive.h"

using namespace bvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + kCatalogRecordSize <= size; at += kCatalogRecordSize) {
    const CatalogRecord r = DecodeCatalogRecord(data + at);
    const CatalogBytes b = EncodeCatalogRecord(r);
    if (b[34 + 14] != 0 || b[128] != 0) abort();
    const CatalogRecord again = DecodeCatalogRecord(b.data());
    if (again.typeWord != r.typeWord || again.stretchLength != r.stretchLength) abort();
  }
  fuzz::PutFile("K.$DC", data, size);
  Dos& dos = fuzz::ScratchDos();
  const int dc = dos.Open("C:\\K.$DC", kOpenRead);
  {
    CatalogReader reader(dos, dc);
    CatalogRecord r;
    uint32_t n = 0;
    while (reader.Next(r)) ++n;
    if (n != size / kCatalogRecordSize) abort();
  }
  dos.Close(dc);
  return 0;
}
