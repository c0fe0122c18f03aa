#include "platform/alias_assignment.h"

#include <algorithm>
#include <unordered_map>

#include "platform/dos_names.h"

namespace bvx::platform {

namespace {

// host == Cp437NameToHost(dosName), without making that string for a name
// in ASCII (which is its own host form).
bool IsHostFormOf(const std::string& host, const std::string& dosName) {
  if (std::all_of(dosName.begin(), dosName.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return host == dosName;
  return host == Cp437NameToHost(dosName);
}

}  // namespace

std::vector<std::string> AssignDosNames(const std::vector<HostEntryName>& entries) {
  // A short name belongs first to the host name that already is exactly it,
  // then to the first of the others in byte order; everyone else gets an alias.
  // Host names are unique, so no two entries are exactly one short name:
  // those need no order, and a directory of nothing else needs no more.
  std::vector<std::string> dosNames(entries.size());
  std::vector<bool> shortName(entries.size());
  std::vector<uint32_t> rest;  // the entries the byte order of host names matters for
  for (size_t i = 0; i < entries.size(); ++i) {
    const HostEntryName& e = entries[i];
    shortName[i] = e.exact && IsValidShortName(e.upper);
    if (shortName[i] && IsHostFormOf(e.host, e.upper))
      dosNames[i] = e.upper;
    else
      rest.push_back(static_cast<uint32_t>(i));
  }
  if (rest.empty()) return dosNames;
  std::unordered_map<std::string, size_t> taken;
  taken.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    if (!dosNames[i].empty()) taken.emplace(dosNames[i], i);
  std::sort(rest.begin(), rest.end(), [&entries](uint32_t a, uint32_t b) { return entries[a].host < entries[b].host; });
  for (const uint32_t i : rest)
    if (shortName[i] && taken.emplace(entries[i].upper, i).second) dosNames[i] = entries[i].upper;
  // An alias comes from the host name alone, so siblings appearing or going
  // never move it. Only a true collision (same stem and code, or a real 8.3
  // name equal to the alias) probes on to the next code, in host-name byte
  // order; only such a collision can shift an alias.
  for (const uint32_t i : rest) {
    if (!dosNames[i].empty()) continue;
    const AliasStem stem = MakeAliasStem(entries[i].upper);
    uint16_t code = AliasCode(entries[i].host);
    std::string alias = AliasName(stem, code);
    for (int probes = 1; taken.count(alias) != 0 && probes < kMaxAliasProbes; ++probes) alias = AliasName(stem, ++code);
    if (taken.emplace(alias, i).second) dosNames[i] = std::move(alias);
  }
  return dosNames;
}

}  // namespace bvx::platform
