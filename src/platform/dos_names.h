// DOS file-name rules: code page 437 upper case, the 8.3 form, wildcard
// patterns, the conversion of host names (UTF-8) to DOS names and back, and
// the NAME~XXXX.EXT aliases for host names that have no 8.3 form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bvx::platform {

// Code page 437 upper case: a-z and the letters that have an upper-case
// form in the code page (ä ö ü é å æ ñ ç).
std::string DosUpper(std::string_view name);

// True for a character DOS allows in a file name (upper or lower case).
bool IsDosNameCharacter(unsigned char c);

// True for NAME or NAME.EXT, 1-8 and 1-3 allowed characters, in upper case.
// "." and ".." are not short names.
bool IsValidShortName(std::string_view name);

// True when a new file may get the name: allowed characters and points,
// neither empty nor "." or "..".
bool IsValidNewName(std::string_view name);

// A DOS pattern ("*.$DN", "BV.*", "A?C.TXT") against an 8.3 name, by DOS's
// rules: '*' fills the rest of the name or the extension with '?', '?'
// matches any character or the padding, letters match in either case; "."
// and ".." match as DOS stores them (a name of dots, no extension).
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// The same rules with the pattern's form made once, for matching every
// name of a directory.
class DosPattern {
 public:
  explicit DosPattern(std::string_view pattern);
  bool Matches(std::string_view name) const;

 private:
  std::array<char, 11> want_{};  // the directory-entry form, '?' where any byte goes
  std::array<uint8_t, 11> fixed_{};  // the positions without '?'
  size_t fixedCount_ = 0;
};

// A host name (UTF-8) in code page 437. Characters without a code page 437
// form, control characters and invalid UTF-8 become '_', and `exact` is
// then false.
std::string HostNameToCp437(std::string_view hostName, bool& exact);

// A DOS name (code page 437) as a host name (UTF-8).
std::string Cp437NameToHost(std::string_view dosName);

// The two parts an alias is built from, taken from a host name already in
// code page 437 upper case: up to 8 allowed characters of the name before
// the last point (leading points, blanks and other points dropped,
// disallowed characters as '_'; "_" when nothing is left) and up to 3 of
// the extension.
struct AliasStem {
  std::string base;
  std::string extension;
};
AliasStem MakeAliasStem(std::string_view upperName);

// The code an alias carries: a 16-bit hash of the full host name (its bytes
// as stored), so that a name's alias depends on nothing but the name itself.
uint16_t AliasCode(std::string_view hostName);

// BASE~XXXX.EXT: up to 3 characters of the base, '~' and the code as 4
// upper-case hex digits, then the extension.
std::string AliasName(const AliasStem& stem, uint16_t code);

}  // namespace bvx::platform
