// Files that earlier versions of the program left beside a database when
// they were stopped half-way, brought back into the database's set:
// "$$O" (an old prefix table or order file renamed aside) with "$$M",
// "$$S", "$$N" (the new one not yet in its place), "~DS" and "~DN" (copies
// of the old order files), "$OX", "$OB", "$OT", "$OM" (the old word index
// and prefix table renamed aside) with "$NX", "$NB", "$NT", "$NM" (the new
// ones staged), and this version's staged "#.." files of a change whose
// journal is gone. Afterwards every file of the set that such a file stood
// in for has its name again, so the database is listed, and none of them
// is left.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bvx {

class Dos;

// True for the extensions above (upper case).
bool IsLeftoverExtension(std::string_view extension);
// Every extension IsLeftoverExtension accepts.
const std::vector<std::string>& LeftoverExtensions();

// Folds the leftovers of `base`; the caller holds the database's change
// lock. Failures are skipped: what cannot be renamed or deleted stays for
// a later start.
void FoldLeftovers(Dos& dos, std::string_view base);

}  // namespace bvx
