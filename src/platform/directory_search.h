// Directory searches as DOS runs them: find first takes one snapshot of the
// matching entries (with their attributes, times and sizes) and find next
// hands it out entry by entry; a few searches may be open at once, the
// oldest is dropped beyond that.
//
// Functions that can fail return a negative DOS error code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_listing.h"
#include "platform/file_system.h"

namespace bvx::platform {

class DirectorySearches {
 public:
  // The entries of `listing` (the listing of `hostDir`) whose DOS names
  // match `namePattern` and whose hidden, system and directory bits
  // `attributeMask` allows, sorted by name, "." and ".." first when
  // `hostDir` is not a drive's root. 0 with the first entry and the
  // search's id; -18 when nothing matches. A watched listing keeps what
  // the host told of its entries for the next search.
  int First(const std::string& hostDir, bool atRoot, Listing& listing, std::string_view namePattern,
            uint8_t attributeMask, uint32_t& searchId, FindEntry& entry);
  // The next entry of the search; -18 after the last one or for an id no
  // search has (any more).
  int Next(uint32_t searchId, FindEntry& entry);

 private:
  struct Search {
    uint32_t id = 0;
    size_t next = 0;
    std::vector<FindEntry> entries;
  };

  std::vector<std::unique_ptr<Search>> searches_;
  uint32_t nextId_ = 1;
};

}  // namespace bvx::platform
