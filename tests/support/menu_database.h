// Databases made by the real program's main menu, for the scenario tests
// that compare the companion with the terminal program.
#pragma once

#include <string>
#include <vector>

namespace bvx::test {

// Writes the demo texts into `dir` (make_demo_texts); their names in byte order.
std::vector<std::string> WriteDemoTexts(const std::string& dir);

// Adds every text of `work` (the program's current directory, on drive C
// = `root`) to the new database `name` through the main menu of BELVOX.EXE:
// function 2, Insert and the name, the texts sorted by name (F10) and all
// marked (Insert), Esc, "j" and `comment`. True when the program ended
// normally and the database is there.
bool AddTextsByMenu(const std::string& root, const std::string& work, const std::string& name,
                    const std::string& comment);

}  // namespace bvx::test
