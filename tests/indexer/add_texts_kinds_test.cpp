// Every kind of document comes back out of the text store as its source
// file, byte for byte, the way the export function rebuilds it: the demo
// texts (letters, a dBase table, a TARVO and a Word document) and files
// made to strain each kind's coding.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "archive/document_kind.h"
#include "indexer/add_texts.h"
#include "maintenance/add_texts_screen.h"
#include "indexer/add_texts_support.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

using test::TestSystem;
using namespace std::string_literals;

const std::string kBase = "C:\\ARCHIV";

std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A Word file: the 128-byte header with the text end at offset 14, the
// text, the tail.
std::string WordFile(const std::string& text, const std::string& tail, uint32_t textEnd = 0) {
  std::string header(128, '\0');
  header[0] = '\x31';
  header[1] = '\xBE';
  header.replace(14, 4, Le32(textEnd != 0 ? textEnd : static_cast<uint32_t>(128 + text.size())));
  return header + text + tail;
}

// A tail as Word leaves it: formatting runs with long stretches of one byte,
// longer than one stored chunk.
std::string LongTail() {
  std::string tail;
  for (int block = 0; block < 6; ++block) {
    tail += std::string(700, '\0');
    for (int i = 0; i < 300; ++i) tail.push_back(static_cast<char>((i * 37 + block) & 0xFF));
    tail += std::string(40, '\x1A') + "\r\n" + std::string(3, '\xFF');
  }
  return tail;
}

// A TARVO line: two length bytes (high first), the three format bytes, the
// text.
std::string TarvoLine(const std::string& text) {
  const size_t length = text.size() + 3;
  return std::string{static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} + "\x01\x00\x01"s + text;
}

// TARVO text with every control sequence of the format and bytes that mean
// something elsewhere: a run, a hidden byte, paired and single 03h, a soft
// hyphen, CR LF and 1Ah inside a line, NUL and FFh data bytes, and one line
// longer than 256 bytes.
std::string TarvoWithControlBytes() {
  std::string out = "TVX";
  out += "\x08 2.05 "s;
  out += '\x04' + std::string(29, '\x0A');
  out += "\x07\x03" "abc"s;
  out += '\x09';  // a tag without data
  out += '\0';
  out += TarvoLine("Unterstrichen: \xFF\x1C=");
  out += TarvoLine("Verborgen\x00X und \x03\x03zwei Leer\x03zeichen");
  out += TarvoLine("Silben\x1C");
  out += TarvoLine("Zeilen\r\nende und \x1A mitten drin, \x94\x81\x84\xE1");
  out += TarvoLine(std::string("\0\xFF\0\0", 4));
  out += TarvoLine("");
  out += TarvoLine(std::string(300, 'w') + "\t" + std::string(10, '\xFF'));
  out += '\xFF';
  return out;
}

// A dBase III table: file header, field descriptors, terminator, records
// (one deleted, fields with bytes of every kind), end-of-file byte; with
// `lineEnds` also records with CR LF inside.
std::string DbaseTable(bool lineEnds) {
  const std::vector<std::pair<std::string, uint8_t>> fields = {{"NAME", 12}, {"BETRAG", 8}, {"NOTIZ", 20}};
  std::vector<std::vector<std::string>> rows = {
      {"M\x94ller", "  12.50", "Stra\xE1" "e 4"},
      {"Wei\xE1", "1234.00", std::string("\x01\x7F\xFE\x1A\r", 5)},
      {"", "", ""},
      {"*gel\x94scht*", "    0.01", "                    "},
  };
  if (lineEnds) rows.push_back({"Zeilen\r\nende", "1\r\n", "x\r\ny"});
  uint32_t recordLength = 1;
  for (const auto& field : fields) recordLength += field.second;
  const uint32_t headerLength = 32 + 32 * static_cast<uint32_t>(fields.size()) + 1;
  std::string out(32, '\0');
  out[0] = '\x03';
  out[1] = 91;
  out[2] = 6;
  out[3] = 1;
  out.replace(4, 4, Le32(static_cast<uint32_t>(rows.size())));
  out.replace(8, 2, Le16(headerLength));
  out.replace(10, 2, Le16(recordLength));
  for (const auto& [name, length] : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, name.size(), name);
    descriptor[11] = 'C';
    descriptor[16] = static_cast<char>(length);
    out += descriptor;
  }
  out += '\x0D';
  for (size_t r = 0; r < rows.size(); ++r) {
    out += r == 1 ? '*' : ' ';
    for (size_t f = 0; f < fields.size(); ++f) {
      std::string value = rows[r][f];
      value.resize(fields[f].second, ' ');
      out += value;
    }
  }
  out += '\x1A';
  return out;
}

struct KindCase {
  const char* name;  // the file's name (the kind follows from it and its bytes)
  uint16_t typeWord;
  std::string bytes;
};

std::vector<KindCase> MadeFiles() {
  return {
      {"TABELLE.DBF", kTypeDbase, DbaseTable(false)},
      // Six-bit packing would end the record at its first CR LF.
      {"ZEILEN.DBF", kPackedFlag | kKindDbase, DbaseTable(true)},
      {"STEUER.TVX", kTypeTarvo, TarvoWithControlBytes()},
      {"LANG.DOC", kTypeWord,
       WordFile("\xDC" "berschrift\r\n\r\n" + std::string(90, 'x') + " Absatz ohne Zeilenende, der l\x84nger ist "
                "als eine Zeile von achtundsiebzig Zeichen und darum umbrochen wird",
                LongTail())},
      {"KURZ.DOC", kTypeWord, WordFile("", std::string(200, '\x07') + "Rest", 100)},
  };
}

class AddTextsKinds : public ::testing::Test {
 protected:
  void Add(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) {
      test::WriteHostFile(sys.root + "/" + name, bytes);
      paths.push_back("C:\\" + name);
    }
    test::WriteHostFile(sys.root + "/$$ZWLIST", test::SelectionFile(paths));
    const AddTextsResult result = RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{kBase, true, "Arten"});
    ASSERT_TRUE(result.added);
    ASSERT_EQ(test::Violations(*sys.dos, kBase), "");
  }

  TestSystem sys{"{ENTER}"};
};

// The demo texts as they are committed, every one of them.
TEST_F(AddTextsKinds, DemoTextsExportAsTheirFiles) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(BVX_SOURCE_DIR) + "/demo/texts"))
    files.emplace_back(entry.path().filename().string(), test::ReadHostFile(entry.path().string()));
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 12u);
  Add(files);
  const auto catalog = test::ReadCatalog(*sys.dos, kBase);
  ASSERT_EQ(catalog.size(), files.size());
  std::set<int> kinds;
  for (size_t n = 0; n < files.size(); ++n) {
    kinds.insert(DocumentKind(catalog[n].typeWord));
    EXPECT_EQ(test::ExportedSource(*sys.dos, kBase, catalog[n]), files[n].second) << files[n].first;
  }
  EXPECT_EQ(kinds, (std::set<int>{kKindAscii, kKindTarvo, kKindWord, kKindDbase}));
}

TEST_F(AddTextsKinds, HardFilesOfEachKindExportAsTheirFiles) {
  const std::vector<KindCase> cases = MadeFiles();
  std::vector<std::pair<std::string, std::string>> files;
  for (const KindCase& c : cases) files.emplace_back(c.name, c.bytes);
  Add(files);
  const auto catalog = test::ReadCatalog(*sys.dos, kBase);
  ASSERT_EQ(catalog.size(), cases.size());
  for (size_t n = 0; n < cases.size(); ++n) {
    EXPECT_EQ(catalog[n].typeWord, cases[n].typeWord) << cases[n].name;
    EXPECT_EQ(catalog[n].fileSize, cases[n].bytes.size()) << cases[n].name;
    EXPECT_EQ(test::ExportedSource(*sys.dos, kBase, catalog[n]), cases[n].bytes) << cases[n].name;
  }
}

}  // namespace
}  // namespace bvx
