/*
 * Expands the command's arguments into one flat list of DOS paths. Each argument is first tried as
 * a directory, whose entries are filtered and sorted, and then as a single file. Length and
 * emptiness are checked once the list is complete, and each refusal is reported through the
 * session before false is returned; the list may then be partly filled.
 */
#include "cli/add_files.h"

#include <algorithm>
#include <optional>

#include "dos/dos.h"
#include "dos/offered_files.h"
#include "platform/cp437.h"

namespace bvx::cli {
namespace {

using platform::Cp437;

// A selection entry holds its path behind one length byte.
constexpr size_t kMaxSelectionPath = 255;

// The offered files of `directory`, or nullopt when it is no directory.
std::optional<std::vector<std::string>> FilesOfDirectory(Dos& dos, const std::string& directory) {
  // Trailing backslashes go so that the joins below add exactly one: "C:\" becomes "C:" and is
  // searched as "C:\*.*".
  std::string prefix = directory;
  while (!prefix.empty() && prefix.back() == '\\') prefix.pop_back();
  FindBlock block;
  std::vector<std::string> names;
  for (int found = dos.FindFirst(prefix + "\\*.*", 0xFF, block); found == 0; found = dos.FindNext(block))
    if (!(block.Attribute() & kAttrDirectory) && !IsLeftOutOfLists(block, true)) names.push_back(block.Name());
  // The loop ends on any failure, so the last error tells the cases apart. Running out of entries
  // or finding none yields a list, possibly empty; another error means this was no readable
  // directory.
  if (dos.LastError() != kDosNoMoreFiles && dos.LastError() != kDosFileNotFound) return std::nullopt;
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // Bytes are compared unsigned: where char is signed, a code page 437 umlaut such as 84h would
    // otherwise sort before the letters.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
  });
  for (std::string& name : names) name = prefix + "\\" + name;
  return names;
}

// Found by a search rather than opened: opening a named pipe would wait
// for its writer.
bool IsFile(Dos& dos, const std::string& path) {
  FindBlock block;
  // The volume bit is masked out of the search so that a disk label does not count as a file.
  return dos.FindFirst(path, 0xFF & ~kAttrVolume, block) == 0 && !(block.Attribute() & kAttrDirectory);
}

}  // namespace

bool FilesToAdd(Session& session, std::span<const std::string> arguments, std::vector<std::string>& files) {
  files.clear();
  for (const std::string& argument : arguments) {
    const std::string shown = platform::Utf8ToCp437(argument);
    const std::optional<std::string> path = session.DosPath(argument);
    if (!path) {
      session.Fail("Datei oder Verzeichnis '" + shown + Cp437("' nicht gefunden, auf keinem Laufwerk oder zu lang"),
                   kExitUsage);
      return false;
    }
    // The directory test must come first, since IsFile rejects directories. An empty directory
    // adds nothing and is no error here; only a list still empty at the end is refused.
    if (std::optional<std::vector<std::string>> listed = FilesOfDirectory(session.dos(), *path)) {
      files.insert(files.end(), listed->begin(), listed->end());
    } else if (IsFile(session.dos(), *path)) {
      files.push_back(*path);
    } else {
      session.Fail("Datei oder Verzeichnis '" + shown + "' nicht gefunden", kExitUsage);
      return false;
    }
  }
  for (const std::string& file : files) {
    if (file.size() > kMaxSelectionPath) {
      session.Fail(Cp437("Pfad zu lang (höchstens 255 Zeichen): ") + file, kExitUsage);
      return false;
    }
  }
  if (files.empty()) {
    session.Fail(Cp437("keine Datei zum Hinzufügen"), kExitUsage);
    return false;
  }
  return true;
}

}  // namespace bvx::cli
