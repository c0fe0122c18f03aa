// The scrolling list of the query's result screens (word list, document
// list): up to 16 entries in rows 4 to 19 between the frame's side lines,
// the marker ► ◄ on the selected row, the counter in row 20, and the
// cursor keys that move through the entries, on the program's one page
// browser.
#pragma once

#include <cstdint>
#include <string>

#include "screen/page_browser.h"
#include "screen/screen.h"

namespace bvx {

class ListWindow {
 public:
  explicit ListWindow(Screen& screen);
  virtual ~ListWindow() = default;
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;

 protected:
  virtual int32_t Total() const = 0;
  // Draws entry `entry` into list row `row` (0 to 15).
  virtual void DrawEntry(int32_t entry, int row) = 0;
  // " selected / total " in row 20; a screen with more to show there adds it.
  virtual void DrawCounter();

  int32_t Selected() const { return browser_.Current(); }
  // Shows the page that starts with entry `top`, the marker on `row`.
  void ShowAt(int32_t top, int row);
  // Clears the list area and draws the page as it stands.
  void DrawPage();
  // Handles Down, Up, PgDn, PgUp, Home (a second Home in a row goes to the
  // first entry) and End, beeping where the list ends; false, with nothing
  // done, for any other key. Every key read goes through here.
  bool MoveByKey(uint16_t key);
  void Beep() { screen_.ErrorTone(); }
  // `text` on the message line with a beep, until a key is pressed.
  void Report(const std::string& text);

  Screen& screen_;

 private:
  // The entries as the browser asks for them, by screen row.
  class Entries : public PageSource {
   public:
    explicit Entries(ListWindow& list) : list_(list) {}
    int32_t Count() const override { return list_.Total(); }
    void DrawEntry(int32_t entry, int screenRow) override;

   private:
    ListWindow& list_;
  };

  Entries entries_;
  PageBrowser browser_;
};

}  // namespace bvx
