#include "platform/alias_assignment.h"

#include <unordered_map>

#include "platform/dos_names.h"

namespace bvx::platform {

std::vector<std::string> AssignDosNames(const std::vector<HostEntryName>& entries) {
  // A short name belongs first to the host name that already is exactly it,
  // then to the first of the others in byte order; everyone else gets an alias.
  std::vector<std::string> dosNames(entries.size());
  std::unordered_map<std::string, size_t> taken;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < entries.size(); ++i) {
      const HostEntryName& e = entries[i];
      if (!dosNames[i].empty() || !e.exact || !IsValidShortName(e.upper)) continue;
      if (pass == 0 && e.host != Cp437NameToHost(e.upper)) continue;
      if (taken.emplace(e.upper, i).second) dosNames[i] = e.upper;
    }
  // An alias comes from the host name alone, so siblings appearing or going
  // never move it. Only a true collision (same stem and code, or a real 8.3
  // name equal to the alias) probes on to the next code, in host-name byte
  // order; only such a collision can shift an alias.
  for (size_t i = 0; i < entries.size(); ++i) {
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
