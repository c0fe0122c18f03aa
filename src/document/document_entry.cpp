/*
 * Builds the list text of a document and turns a typed name back into the stored form; NameField
 * and EncodeNameForm must keep matching rules for points and zeros.
 */
#include "document/document_entry.h"

namespace bvx {

// In mode 3 "A10203" becomes "A1.2.3." and three blanks; mode 2 leaves out the "A".
std::string NameField(std::string_view fileName, int nameDisplayMode) {
  std::string field;
  if (nameDisplayMode >= 3 && !fileName.empty()) field.push_back(fileName[0]);
  if (fileName.size() > 1) field.push_back(fileName[1]);
  for (size_t i = 2; i < fileName.size(); i += 2) {
    field.push_back('.');
    if (fileName[i] != '0') field.push_back(fileName[i]);
    if (i + 1 < fileName.size()) field.push_back(fileName[i + 1]);
  }
  field.push_back('.');
  field.resize(kNameFieldWidth, ' ');
  return field;
}

std::string EntryText(const CatalogRecord& record, bool fileNamesView, int nameDisplayMode) {
  std::string text;
  if (!fileNamesView) {
    text = record.title;
  } else if (nameDisplayMode < 2) {
    text = record.fileName;
  } else {
    // The name field's 10 columns and 67 of the title make up the full 77.
    text = NameField(record.fileName, nameDisplayMode) + record.title.substr(0, 67);
  }
  if (text.size() > kEntryTextWidth) text.resize(kEntryTextWidth);
  return text;
}

// In mode 2 with 'A' hidden, "1.2.3" gives "A10203". The first group gets no "0", and a point at
// the end adds nothing.
std::string EncodeNameForm(std::string_view typed, int nameDisplayMode, char hiddenFirst) {
  std::string out;
  if (nameDisplayMode == 2) out.push_back(hiddenFirst);
  bool afterPoint = false;
  std::string group;
  const auto close = [&] {
    if (afterPoint && group.size() == 1) out.push_back('0');
    out += group;
    group.clear();
  };
  for (char c : typed) {
    if (c == '.') {
      close();
      afterPoint = true;
    } else {
      group.push_back(c);
    }
  }
  close();
  return out;
}

}  // namespace bvx
