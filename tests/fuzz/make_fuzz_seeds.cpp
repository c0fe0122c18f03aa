// Writes seed inputs for the fuzz targets, cut from one small valid
// database built through the archive library: random bytes almost never
// form a database that gets past the first checks, a mutated valid one
// reaches every reader. Usage: make_fuzz_seeds CORPUS_DIR; the seeds go to
// CORPUS_DIR/<target>/seed-*. Exit code 1 when the sample database breaks
// an invariant or a seed cannot be written.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/catalog.h"
#include "archive/document_kind.h"
#include "archive/invariants.h"
#include "archive/journal_codec.h"
#include "platform/check_record.h"
#include "platform/miss_record.h"
#include "scratch_drive.h"
#include "support/sample_database.h"

using namespace bvx;

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<test::SampleDocument> SampleDocuments() {
  std::vector<test::SampleDocument> docs;
  std::vector<std::string> lines;
  // 70 lines: two line index entries, blank runs, umlauts and escaped bytes.
  for (int i = 0; i < 70; ++i) {
    lines.push_back("Zeile " + std::to_string(i) + std::string(i % 40, ' ') + "Gr\x81\xE1" "e\x01\r\n");
  }
  docs.push_back({.fileName = "BRIEF.TXT", .title = "Brief an Anna", .typeWord = kTypeAscii, .lines = lines,
                  .fileTime = 0x6000, .fileDate = 0x2A21});
  docs.push_back({.fileName = "UNIX.TXT", .title = "Zeilen mit LF", .typeWord = kTypeAsciiRunPacked,
                  .lines = {"eins\n", std::string(40, ' ') + "zwei\xA8\xA8\n", "drei"}});
  docs.push_back({.fileName = "NOTIZ.DOC", .title = "Notiz", .typeWord = kTypeWord,
                  .lines = {"Ein Absatz, der ", "umbricht.\r\n", "Ende"}, .header = std::string(128, '\x31'),
                  .tail = std::string(300, '\0') + "\xA8" "Rest"});
  docs.push_back({.fileName = "KUNDEN.DBF", .title = "Kunden", .typeWord = kTypeDbase,
                  .lines = {" Meier      Bonn ", "*Schulz     K\x94ln "}, .header = std::string(65, '\x03')});
  docs.push_back({.fileName = "ALT.TVX", .title = "Tarvo", .typeWord = kTypeTarvo,
                  .lines = {std::string("\x00\x05" "AAAH\x03", 7)}, .header = "TVX\x08 2.10 \x00"});
  return docs;
}

Bytes ReadWhole(Dos& dos, const std::string& path) {
  Bytes bytes;
  const int h = dos.Open(path, kOpenRead);
  if (h < 0) return bytes;
  const int32_t size = dos.Seek(h, 0, kSeekEnd);
  if (size > 0 && dos.Seek(h, 0, kSeekStart) == 0) {
    bytes.resize(static_cast<size_t>(size));
    if (dos.Read(h, bytes.data(), static_cast<uint32_t>(size)) != size) bytes.clear();
  }
  dos.Close(h);
  return bytes;
}

// The inverse of fuzz::Split: every piece but the last behind a 2-byte length.
Bytes Join(const std::vector<Bytes>& pieces) {
  Bytes out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i + 1 < pieces.size()) {
      out.push_back(static_cast<uint8_t>(pieces[i].size()));
      out.push_back(static_cast<uint8_t>(pieces[i].size() >> 8));
    }
    out.insert(out.end(), pieces[i].begin(), pieces[i].end());
  }
  return out;
}

bool WriteSeed(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds CORPUS_DIR\n");
    return 1;
  }
  const std::filesystem::path corpus = argv[1];
  Dos& dos = fuzz::ScratchDos();
  const std::string base = "C:\\SEED";
  std::vector<uint8_t> memory(64000);
  if (const Status s = test::BuildSampleDatabase(dos, base, SampleDocuments(), memory); !s.ok()) {
    std::fprintf(stderr, "make_fuzz_seeds: sample database not built: %s\n", s.Name());
    return 1;
  }
  const std::vector<InvariantViolation> violations = CheckDatabase(dos, base);
  for (const InvariantViolation& v : violations) std::fprintf(stderr, "make_fuzz_seeds: %s\n", v.detail.c_str());
  if (!violations.empty()) return 1;

  auto file = [&](const char* extension) { return ReadWhole(dos, base + "." + extension); };
  const Bytes dc = file("$DC"), tx = file("$TX"), db = file("$DB"), mx = file("$MX"), wx = file("$WX"),
              wt = file("$WT"), wb = file("$WB"), ds = file("$DS"), dn = file("$DN");
  for (const Bytes* piece : {&dc, &tx, &db, &mx, &wx, &wt, &wb, &ds, &dn}) {
    if (piece != &dn && piece->size() > 0xFFFF) {
      std::fprintf(stderr, "make_fuzz_seeds: a file is too large for a seed\n");
      return 1;
    }
  }
  bool ok = WriteSeed(corpus / "fuzz_database", "seed-sample", Join({dc, tx, db, mx, wx, wt, wb, ds, dn}));
  ok = WriteSeed(corpus / "fuzz_word_records", "seed-sample", Join({wx, wt})) && ok;
  ok = WriteSeed(corpus / "fuzz_prefix_table", "seed-sample", Join({mx, wx, wt})) && ok;
  ok = WriteSeed(corpus / "fuzz_catalog", "seed-sample", dc) && ok;
  // One seed per document for the line record target: its catalog record,
  // then the line index and the text store.
  for (size_t d = 0; d < dc.size() / kCatalogRecordSize; ++d) {
    Bytes seed(dc.begin() + static_cast<std::ptrdiff_t>(d * kCatalogRecordSize),
               dc.begin() + static_cast<std::ptrdiff_t>((d + 1) * kCatalogRecordSize));
    const Bytes rest = Join({db, tx});
    seed.insert(seed.end(), rest.begin(), rest.end());
    ok = WriteSeed(corpus / "fuzz_line_records", "seed-document-" + std::to_string(d), seed) && ok;
  }
  // A committed change and a rename, as the change protocol writes them.
  const ChangePlan plan = {{{DbFile::kCatalog, true, 3}, {DbFile::kTextStore, false, 0}},
                           {{DbFile::kPrefixTable, TargetAction::kReplace}, {DbFile::kNotice, TargetAction::kDelete}}};
  const Bytes start = EncodeJournalStart({1, "anna"});
  ok = WriteSeed(corpus / "fuzz_journal", "seed-commit", Join({start, EncodeBeginRecord(plan), EncodeCommitRecord()})) && ok;
  ok = WriteSeed(corpus / "fuzz_journal", "seed-rename", Join({start, EncodeRenameRecord("NEU")})) && ok;
  // Two misses in one directory and one in another.
  using platform::DirectoryStamp;
  const DirectoryStamp texts{0x803, 4711, {1700000000, 5}, {1700000001, 999999999}, 36864};
  const DirectoryStamp other{0x803, 4712, {-5, 0}, {1700000002, 0}, 4096};
  const std::string misses = platform::EncodeMisses({{texts, "BRIEFE.$VS"}, {texts, "\x8EHNLICH.TXT"}, {other, "A"}});
  ok = WriteSeed(corpus / "fuzz_cache_records", "seed-misses", Bytes(misses.begin(), misses.end())) && ok;
  // Two sets of files that passed their check.
  const std::string checked = platform::EncodeCheckedKeys({"damage check 1" + std::string(40, '\1'), "B"});
  ok = WriteSeed(corpus / "fuzz_cache_records", "seed-checked", Bytes(checked.begin(), checked.end())) && ok;
  if (!ok) std::fprintf(stderr, "make_fuzz_seeds: a seed could not be written\n");
  return ok ? 0 : 1;
}
