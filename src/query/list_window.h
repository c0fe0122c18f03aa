// The scrolling list of the query's result screens (word list, document
// list): up to 16 entries in rows 4 to 19 between the frame's side lines,
// the marker ► ◄ on the selected row, the counter in row 20, and the
// cursor keys that move through the entries.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"

namespace bvx {

class ListWindow {
 public:
  explicit ListWindow(Screen& screen) : screen_(screen) {}
  virtual ~ListWindow() = default;
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;

 protected:
  virtual int32_t Total() const = 0;
  // Draws entry `entry` into list row `row` (0 to 15).
  virtual void DrawEntry(int32_t entry, int row) = 0;
  // " selected / total " in row 20; a screen with more to show there adds it.
  virtual void DrawCounter();

  int32_t Selected() const { return top_ + row_; }
  // Shows the page that starts with entry `top`, the marker on `row`.
  void ShowAt(int32_t top, int row);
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
  void DrawMarker(bool on);
  void MoveMarker(int newRow);
  void Down();
  void Up();
  void PageDown();
  void PageUp();
  void Home(bool repeated);
  void End();

  int32_t top_ = 0;
  int row_ = 0;
  bool homePressed_ = false;  // the key before was Home
};

}  // namespace bvx
