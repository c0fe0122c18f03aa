#include "archive/legacy_leftovers.h"

#include <array>
#include <string>

#include "archive/file_set.h"
#include "archive/journal_codec.h"
#include "archive/journal_format.h"
#include "dos/dos.h"

namespace bvx {
namespace {

struct Pair {
  std::string_view leftover;
  DbFile target;
};

// The old word index renamed aside while the new one took its place; the
// record file went aside first and is deleted first once the new index is
// kept, so while it is there the old index is whole.
constexpr std::array<Pair, 4> kIndexAside = {
    {{"$OX", DbFile::kWordRecords}, {"$OB", DbFile::kReferences}, {"$OT", DbFile::kWordTexts}, {"$OM", DbFile::kPrefixTable}}};
constexpr std::array<std::string_view, 4> kIndexStaged = {"$NX", "$NB", "$NT", "$NM"};
// A new prefix table or order file, complete, waiting for its name.
constexpr std::array<Pair, 3> kFresh = {
    {{"$$M", DbFile::kPrefixTable}, {"$$S", DbFile::kTitleOrder}, {"$$N", DbFile::kNameOrder}}};
constexpr std::string_view kAside = "$$O";
// Copies of the old order files kept for putting them back.
constexpr std::array<Pair, 2> kOrderCopies = {{{"~DS", DbFile::kTitleOrder}, {"~DN", DbFile::kNameOrder}}};

std::string Named(std::string_view base, std::string_view extension) {
  return std::string(base) + "." + std::string(extension);
}

// Leftovers are looked for under their upper-case names only (the names
// earlier versions made); files of the set as a user may have named them.
bool Exists(Dos& dos, const std::string& path) {
  const int handle = dos.Open(path, kOpenRead);
  if (handle < 0) return false;
  dos.Close(handle);
  return true;
}

}  // namespace

bool IsLeftoverExtension(std::string_view extension) {
  for (const auto& p : kIndexAside)
    if (p.leftover == extension) return true;
  for (const auto& e : kIndexStaged)
    if (e == extension) return true;
  for (const auto& p : kFresh)
    if (p.leftover == extension) return true;
  for (const auto& p : kOrderCopies)
    if (p.leftover == extension) return true;
  DbFile file;
  return extension == kAside ||
         (extension.size() == 3 && extension[0] == journal::kStagedMark &&
          FileOfExtension("$" + std::string(extension.substr(1)), file));
}

const std::vector<std::string>& LeftoverExtensions() {
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> all;
    for (const auto& p : kIndexAside) all.emplace_back(p.leftover);
    for (const auto& e : kIndexStaged) all.emplace_back(e);
    for (const auto& p : kFresh) all.emplace_back(p.leftover);
    all.emplace_back(kAside);
    for (const auto& p : kOrderCopies) all.emplace_back(p.leftover);
    for (const DbFile file : kRenameOrder) all.push_back(journal::kStagedMark + std::string(Extension(file).substr(1)));
    return all;
  }();
  return extensions;
}

void FoldLeftovers(Dos& dos, std::string_view base) {
  const bool oldIndexWhole = dos.ExistsExact(Named(base, kIndexAside[0].leftover));
  for (const Pair& p : kIndexAside) {
    const std::string aside = Named(base, p.leftover);
    if (!dos.ExistsExact(aside)) continue;
    if (oldIndexWhole) dos.Replace(aside, DatabaseFileName(base, p.target));
    else dos.DeleteExact(aside);
  }
  for (const std::string_view staged : kIndexStaged) dos.DeleteExact(Named(base, staged));

  int missing = 0;
  DbFile lastMissing = DbFile::kPrefixTable;
  for (const Pair& p : kFresh) {
    const std::string target = DatabaseFileName(base, p.target);
    if (dos.ExistsExact(Named(base, p.leftover)) && !Exists(dos, target)) dos.Rename(Named(base, p.leftover), target);
    dos.DeleteExact(Named(base, p.leftover));
    if (!Exists(dos, target)) {
      ++missing;
      lastMissing = p.target;
    }
  }
  // The old file of the one replacement that was under way.
  if (missing == 1 && dos.ExistsExact(Named(base, kAside))) dos.Rename(Named(base, kAside), DatabaseFileName(base, lastMissing));
  dos.DeleteExact(Named(base, kAside));

  for (const Pair& p : kOrderCopies) {
    const std::string target = DatabaseFileName(base, p.target);
    if (dos.ExistsExact(Named(base, p.leftover)) && !Exists(dos, target)) dos.Rename(Named(base, p.leftover), target);
    dos.DeleteExact(Named(base, p.leftover));
  }
  for (const DbFile file : kRenameOrder) dos.DeleteExact(StagedFileName(base, file));
  dos.SyncDirectory(JournalFileName(base));
}

}  // namespace bvx
