// The file and list picker: an 18-column window at the right of the main
// frame for walking drives and directories and choosing a database, naming a
// new one, marking files (written to "$$ZWLIST") or confirming a directory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dos/offered_files.h"
#include "dos/system.h"
#include "screen/screen.h"

namespace bvx {

inline constexpr int kPickSelect = 0;
inline constexpr int kPickSelectOrCreate = 1;
inline constexpr int kPickMarkFiles = 2;
inline constexpr int kPickTargetDirectory = 3;

inline constexpr int kPickChosen = 0;      // file chosen, or directory confirmed (mode 3)
inline constexpr int kPickNewDatabase = 2;  // new database named (mode 1)
inline constexpr int kPickCancelled = -2;   // Escape (the normal end in mode 2)

inline constexpr std::string_view kSelectionFile = kSelectionFileName;
// Longest directory or database name the program keeps.
inline constexpr size_t kMaxPathLength = 99;

struct PickerRequest {
  std::string_view mask;      // "*.$DN", "*.*"
  std::string_view title;     // shown on row 4 of the window
  bool withoutExtension = false;
  int mode = kPickSelect;
  std::string_view hint;      // shown before each listing
  // Called with the directory ("C:", "C:\\DIR") before each of its listings.
  std::function<void(std::string_view directory)> beforeListing;
};

// Runs the picker starting in `directory` ("C:" or "C:\DIR", "" for the
// drive level) and writes the directory the user ended in back into it.
// Returns kPickChosen, kPickNewDatabase or kPickCancelled. `chosenName`
// receives directory, backslash and name without extension for a chosen
// file or a new database, and is left alone otherwise. In mode 2 the
// marked files go to "$$ZWLIST" in the current directory and their number to
// `markedCount` (when given). The list lives in system.work.
int RunPicker(Screen& screen, System& system, std::string& directory, const PickerRequest& request, std::string& chosenName,
              int* markedCount = nullptr);

// The picker in target-directory mode over "*.*" with the hint "Bitte den
// Zielpfad wählen, EINFÜG = Pfad bestätigen", as export and its main-menu
// dialogue ask for a target. Returns what RunPicker returns; `directory`
// holds the directory the user ended in.
int PickTargetDirectory(Screen& screen, System& system, std::string& directory);

}  // namespace bvx
