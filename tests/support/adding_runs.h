// Databases made the way a user makes them: adding runs of source files,
// each with its comment, through the real adding function (no screen). For
// tests that compare a changed database with one built afresh.
#pragma once

#include <string>
#include <vector>

#include "dos/system.h"
#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "indexer/add_texts_view.h"

namespace bvx::test {

struct AddingRun {
  std::vector<std::string> names;  // files of the source directory, in the order they are added
  std::string comment;
};

// Adds the runs to `base`, each file as `sourceDir` + "\" + name; a run
// without files is skipped (nobody starts it), the first other one creates
// the database. False when a run did not add its files.
inline bool AddRuns(System& system, const std::string& base, const std::string& sourceDir,
                    const std::vector<AddingRun>& runs) {
  bool created = false;
  for (const AddingRun& run : runs) {
    if (run.names.empty()) continue;
    std::vector<std::string> paths;
    for (const auto& name : run.names) paths.push_back(sourceDir + "\\" + name);
    std::string list = SelectionFile(paths);
    const int handle = system.dos.Create(std::string(kAddTextsSelectionFile));
    if (handle < 0) return false;
    const bool written = system.dos.Write(handle, list.data(), static_cast<uint32_t>(list.size())) ==
                         static_cast<int32_t>(list.size());
    system.dos.Close(handle);
    SilentAddTextsView view;
    if (!written || !AddTexts(system, view, AddTextsRequest{base, !created, run.comment}).added) return false;
    created = true;
  }
  return true;
}

}  // namespace bvx::test
