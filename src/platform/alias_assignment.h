// The DOS names of one host directory's entries, worked out from their host
// names alone: an entry whose name already is a valid 8.3 name keeps it, any
// other gets a NAME~XXXX.EXT alias that is unique in the directory and
// stable while its siblings come and go.
#pragma once

#include <string>
#include <vector>

namespace bvx::platform {

// One entry as the assignment sees it.
struct HostEntryName {
  std::string host;   // as stored on the host (UTF-8)
  std::string upper;  // the name in code page 437, DOS upper case
  bool exact = false; // the conversion to code page 437 lost nothing
};

// Beyond this many codes tried in a row for one stem an entry gets no name,
// so that a directory crowded with one stem stays cheap to list.
inline constexpr int kMaxAliasProbes = 1024;

// The DOS name of each entry, in the order of `entries` (any order: where
// the order of the host names decides, it is their byte order); "" for an
// entry left without a free alias.
std::vector<std::string> AssignDosNames(const std::vector<HostEntryName>& entries);

}  // namespace bvx::platform
