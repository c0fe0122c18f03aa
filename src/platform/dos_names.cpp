/*
 * Holds the rules for DOS names: which bytes they may contain, how they are upper-cased, how
 * patterns match them and how host names turn into them and back. Two tables built at compile
 * time, allowed bytes and upper case, serve nearly all of it. They are indexed by code page 437
 * bytes, so a UTF-8 host name has to go through HostNameToCp437 first. An alias is made in steps:
 * MakeAliasStem cleans the name, AliasCode hashes it, and AliasName joins the two.
 */
#include "platform/dos_names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace bvx::platform {
namespace {

// Lower/upper pairs of code page 437 beyond ASCII: ü Ü, é É, ä Ä, å Å, ç Ç,
// æ Æ, ö Ö, ñ Ñ.
constexpr unsigned char kLowerUpper[][2] = {{0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
                                            {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};

constexpr std::array<bool, 256> MakeDosNameCharacters() {
  std::array<bool, 256> allowed{};
  // Control bytes and the space stay false from the initialisation. The dot is barred below as
  // well, so callers that accept one must deal with it themselves.
  for (int c = 0x21; c < 0x100; ++c) allowed[c] = c != 0x7F;
  for (const char* c = "\"*+,./:;<=>?[\\]|"; *c != 0; ++c) allowed[static_cast<unsigned char>(*c)] = false;
  return allowed;
}

// The bytes a DOS name may hold (the separators and wildcards not).
constexpr std::array<bool, 256> kDosNameCharacters = MakeDosNameCharacters();

constexpr std::array<unsigned char, 256> MakeUpperBytes() {
  std::array<unsigned char, 256> upper{};
  for (int c = 0; c < 256; ++c) upper[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  // A byte without a pair maps to itself, which lets IsValidShortName detect lower case by
  // comparing a byte with its upper form.
  for (const auto& pair : kLowerUpper) upper[pair[0]] = pair[1];
  return upper;
}

constexpr std::array<unsigned char, 256> kUpperBytes = MakeUpperBytes();

unsigned char UpperByte(unsigned char c) { return kUpperBytes[c]; }

// The 11-character directory-entry form: name padded to 8, extension to 3.
// A pattern's '*' becomes '?' up to the end of its part.
using Fcb = std::array<char, 11>;

// "*.TXT" becomes eight '?' and "TXT", while "*" alone leaves the extension blank and so matches
// only names without one. Characters beyond 8 and 3 are ignored.
Fcb FcbForm(std::string_view name) {
  Fcb fcb;
  fcb.fill(' ');
  // Split at the dot, both of these would come out blank and look the same.
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), fcb.begin());
    return fcb;
  }
  const size_t dot = name.rfind('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  auto fill = [&fcb](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        for (size_t j = i; j < width; ++j) fcb[at + j] = '?';
        return;
      }
      fcb[at + i] = static_cast<char>(UpperByte(static_cast<unsigned char>(part[i])));
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return fcb;
}

// Decodes one UTF-8 sequence at `i`; -1 for an invalid one (one byte is
// then consumed).
long DecodeUtf8(std::string_view s, size_t& i) {
  const auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || i + length > s.size()) {
    ++i;
    return -1;
  }
  // Keeps the payload bits of the lead byte: five, four or three for lengths 2, 3 and 4. For C3 BC
  // that is 3, and 3 << 6 | 3Ch gives U+00FC.
  long cp = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so a valid character that follows a broken sequence is
      // still decoded.
      ++i;
      return -1;
    }
    cp = cp << 6 | (next & 0x3F);
  }
  static constexpr long kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, such as E0 80 80 for U+0000, values past the end of Unicode, and
  // surrogates.
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += length;
  return cp;
}

}  // namespace

std::string DosUpper(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return upper;
}

bool IsDosNameCharacter(unsigned char c) { return kDosNameCharacters[c]; }

bool IsValidShortName(std::string_view name) {
  // Splitting at the first dot leaves a second one in the extension, where it fails the character
  // test: "A.B.C" is not valid.
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (std::string_view part : {base, ext})
    for (char c : part) {
      auto u = static_cast<unsigned char>(c);
      if (!IsDosNameCharacter(u) || UpperByte(u) != u) return false;
    }
  return true;
}

DosPattern::DosPattern(std::string_view pattern) {
  want_ = FcbForm(pattern);
  // The extension first: it tells most names of a directory apart.
  for (const uint8_t at : {8, 9, 10, 0, 1, 2, 3, 4, 5, 6, 7})
    if (want_[at] != '?') fixed_[fixedCount_++] = at;
}

bool DosPattern::Matches(std::string_view name) const {
  // "." and "..", and a pattern in place of a name, by the general form.
  if (name == "." || name == ".." || std::memchr(name.data(), '*', name.size()) != nullptr) {
    const Fcb have = FcbForm(name);
    for (size_t i = 0; i < have.size(); ++i)
      if (want_[i] != '?' && want_[i] != have[i]) return false;
    return true;
  }
  // Compares in place without building the 11-character form, and must give the same answer as
  // FcbForm would: split at the last dot, blanks past the end of a part.
  const size_t dot = name.rfind('.');
  const size_t baseLength = dot == std::string_view::npos ? name.size() : dot;
  const size_t extLength = dot == std::string_view::npos ? 0 : name.size() - dot - 1;
  for (size_t k = 0; k < fixedCount_; ++k) {
    const size_t at = fixed_[k];
    // For "AB.TXT" position 9 is index 2 + 1 + 1 = 4, the 'X'. The index can lie past the end of
    // the name, so it is used only when `inside` holds.
    const size_t from = at < 8 ? at : baseLength + 1 + (at - 8);
    const bool inside = at < 8 ? at < baseLength : at - 8 < extLength;
    const char have = inside ? static_cast<char>(UpperByte(static_cast<unsigned char>(name[from]))) : ' ';
    if (want_[at] != have) return false;
  }
  return true;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) { return DosPattern(pattern).Matches(name); }

std::string HostNameToCp437(std::string_view hostName, bool& exact) {
  exact = true;
  std::string out;
  out.reserve(hostName.size());
  for (size_t i = 0; i < hostName.size();) {
    long cp = DecodeUtf8(hostName, i);
    int byte = cp < 0x20 ? -1 : UnicodeToCp437(static_cast<char32_t>(cp));
    // Covers invalid UTF-8, characters without a code and those whose code is a control byte. Each
    // becomes one '_', so different host names can give the same result; `exact` tells the caller.
    if (byte < 0x20) {
      exact = false;
      out += '_';
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

std::string Cp437NameToHost(std::string_view dosName) {
  std::string out;
  for (char c : dosName) {
    auto byte = static_cast<unsigned char>(c);
    // Copied as they are, because the table would turn control bytes into their screen glyphs.
    if (byte < 0x80)
      out += c;
    else
      AppendUtf8(out, Cp437ToUnicode(byte));
  }
  return out;
}

// Expects upper case, since nothing here converts it. Leading dots are dropped, then spaces and
// other dots, and barred characters become '_': "MY FILE.TAR.GZ" gives "MYFILETA" and "GZ".
AliasStem MakeAliasStem(std::string_view upperName) {
  size_t first = upperName.find_first_not_of('.');
  std::string_view name = first == std::string_view::npos ? std::string_view() : upperName.substr(first);
  size_t dot = name.rfind('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  auto clean = [](std::string_view part, size_t width) {
    std::string out;
    for (char c : part) {
      if (out.size() == width) break;
      auto u = static_cast<unsigned char>(c);
      if (u == ' ' || u == '.') continue;
      out += IsDosNameCharacter(u) ? c : '_';
    }
    return out;
  };
  AliasStem stem{clean(base, 8), clean(ext, 3)};
  if (stem.base.empty()) stem.base.push_back('_');  // not = "_", which trips a false -Wrestrict of GCC 12
  return stem;
}

uint16_t AliasCode(std::string_view hostName) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : hostName) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // Folds the upper half into the lower, so all 32 bits affect the code. The same name gives the
  // same code each time, but two names may share one.
  return static_cast<uint16_t>(hash >> 16 ^ hash);
}

// Three characters, '~' and four digits fill at most the eight places of a base name: "MYFILETA",
// "GZ" and code 002Fh give "MYF~002F.GZ".
std::string AliasName(const AliasStem& stem, uint16_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = stem.base.substr(0, 3) + "~";
  for (int shift = 12; shift >= 0; shift -= 4) name += kHex[code >> shift & 0xF];
  if (!stem.extension.empty()) name += "." + stem.extension;
  return name;
}

// Looser than IsValidShortName: length, lower case and the number of dots are not checked, only
// the characters.
bool IsValidNewName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u != '.' && !IsDosNameCharacter(u)) return false;
  }
  return true;
}

}  // namespace bvx::platform
