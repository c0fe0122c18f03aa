/*
 * Pages through the catalog in one loop: PageBrowser gets each key first, Escape leaves, and
 * whatever is left over is refused. The catalog is closed after the loop, because CatalogPage
 * works on its handle until then.
 */
#include "maintenance/show_contents.h"

#include <algorithm>

#include "archive/catalog.h"
#include "archive/file_set.h"
#include "maintenance/catalog_list.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "screen/frame.h"

namespace bvx {

void ShowContents(Screen& screen, System& system, const std::string& database) {
  Dos& dos = system.dos;
  DrawModuleScreen(screen, "Inhalt einer Datenbank anzeigen", database);
  DrawListHeading(screen, ContentsHeading());
  const int catalog = dos.Open(DatabaseFileName(database, DbFile::kCatalog), kOpenRead);
  // A failed open or a negative count becomes 0, so the list still opens and waits for Escape.
  const int32_t count = catalog >= 0 ? std::max(CountDocuments(dos, catalog), 0) : 0;

  CatalogPage page(screen, dos, catalog, count);
  PageBrowser browser(screen, page, kCatalogListLayout);
  browser.Show(0, 0);
  ShowHint(screen, platform::Cp437("Blättern mit Cursortasten, Ende=ESC"), screen.Colours().hint);
  for (;;) {
    const uint16_t key = screen.ReadKeyIntoLast();
    if (browser.HandleKey(key)) continue;
    if (key::Char(key) == 0x1B) break;
    browser.Refuse();
  }
  if (catalog >= 0) dos.Close(catalog);
}

}  // namespace bvx
