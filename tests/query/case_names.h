// Readable names for the cases of parameterised tests, which gtest (and so
// ctest) would otherwise name by index or by the bytes of the parameter. A
// case's text becomes its runs of letters and digits (umlauts without their
// dots, so "Müller" and "Mueller" stay apart) and a word for every other
// character, joined by underscores, since a test name may hold nothing
// else: "m??er" is m_Any_Any_er.
#pragma once

#include <string>
#include <string_view>

namespace bvx::testing {

inline std::string CaseName(std::string_view utf8) {
  struct Spelling {
    std::string_view from;
    std::string_view to;
  };
  // Letters spelt inside a word.
  static constexpr Spelling kLetters[] = {{"ä", "a"}, {"ö", "o"}, {"ü", "u"}, {"Ä", "A"},
                                          {"Ö", "O"}, {"Ü", "U"}, {"ß", "ss"}, {"Ç", "C"}};
  // Characters that are words of their own.
  static constexpr Spelling kSigns[] = {{" ", "Blank"}, {"*", "Star"},  {"?", "Any"},    {"!", "Bang"},
                                        {"$", "Dollar"}, {"&", "And"},   {"|", "Or"},     {"^", "Not"},
                                        {".", "Dot"},    {",", "Comma"}, {"-", "Dash"},   {"'", "Quote"},
                                        {"_", "Under"},  {"#", "Hash"},  {"°", "Degree"}, {"α", "Alpha"}};
  std::string name;
  bool inWord = false;
  const auto startToken = [&] {
    if (!name.empty()) name += '_';
  };
  for (size_t i = 0; i < utf8.size();) {
    const std::string_view rest = utf8.substr(i);
    const char c = rest[0];
    std::string_view letters;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) letters = rest.substr(0, 1);
    size_t used = 1;
    for (const Spelling& s : kLetters) {
      if (rest.starts_with(s.from)) {
        letters = s.to;
        used = s.from.size();
      }
    }
    if (!letters.empty()) {
      if (!inWord) startToken();
      name += letters;
      inWord = true;
      i += used;
      continue;
    }
    std::string_view sign = "X";
    for (const Spelling& s : kSigns) {
      if (rest.starts_with(s.from)) {
        sign = s.to;
        used = s.from.size();
      }
    }
    startToken();
    name += sign;
    inWord = false;
    i += used;
  }
  return name.empty() ? "Empty" : name;
}

}  // namespace bvx::testing
