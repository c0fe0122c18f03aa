// The word list over a database built by adding the demo letters: every
// mask and phonetic term lists exactly the index words that its rules
// select, found by brute force over the whole index, and RET on a word
// shows exactly its documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "maintenance/add_texts_screen.h"
#include "platform/cp437.h"
#include "query/phonetic.h"
#include "query/query_start.h"
#include "query/query_state.h"
#include "query/word_characters.h"
#include "query/word_scan.h"
#include "query/word_scan_reader.h"
#include "screen/test_system.h"
#include "support/query_fixture.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;

std::string Cp(const std::string& utf8) { return platform::Cp437(utf8); }

// A glob with "*" and "?" over folded words: the meaning of the mask kinds
// written independently of the scan.
bool Glob(std::string_view mask, std::string_view word) {
  // An exhausted mask matches just an exhausted word, which makes the comparison cover the whole
  // word and not a prefix of it.
  if (mask.empty()) return word.empty();
  // A star either matches nothing and is dropped, or takes one character and stays. For "*ung" and
  // "zeitung" it takes z, e, i and t, then is dropped and "ung" matches literally. The second
  // choice needs a non-empty word, which ends the recursion.
  if (mask[0] == '*') return Glob(mask.substr(1), word) || (!word.empty() && Glob(mask, word.substr(1)));
  return !word.empty() && (mask[0] == '?' || mask[0] == word[0]) && Glob(mask.substr(1), word.substr(1));
}

// Builds the database once for the suite, because indexing the letters is the long step, and
// shares it through static members. Searches run on copies in other directories, while the
// builder's own files serve as the reference and are just read.
class WordListCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    builder_ = new test::TestSystem("{ENTER}", {}, "", 640000);
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(fs::path(BVX_SOURCE_DIR) / "demo" / "texts")) {
      if (entry.path().extension() != ".TXT") continue;
      fs::copy_file(entry.path(), fs::path(builder_->root) / entry.path().filename());
      paths.push_back("C:\\" + entry.path().filename().string());
    }
    // Directory iteration has no defined order. Sorting fixes the order in which the texts are
    // added from one machine to the next.
    std::sort(paths.begin(), paths.end());
    // RunAddTexts receives no paths as arguments, so the selection has to be on disk before the
    // call.
    test::WriteHostFile(builder_->root + "/$$ZWLIST", test::SelectionFile(paths));
    // The outcome is stored and not asserted here; the tests check it first, so a failed build
    // stops them before they compare anything.
    added_ = RunAddTexts(builder_->Scr(), *builder_->system, AddTextsRequest{"C:\\TEST", true, ""}).added;
    // Maps an index word to its document numbers. std::string compares bytes as unsigned, so CP437
    // umlauts sort after the ASCII letters, and iterating over the map gives the order expected of
    // the word list.
    index_ = new std::map<std::string, std::vector<uint16_t>>(test::IndexWords(*builder_->dos, "C:\\TEST"));
  }
  static void TearDownTestSuite() {
    delete index_;
    delete builder_;
  }

  // Copies the database into `root`.
  static void CopyDatabase(const std::string& root) {
    // Copies names that begin with "TEST." and leaves the letters and the selection file behind.
    // Overwriting is needed where the target is the root of a QueryRun, which already contains a
    // database of that name.
    for (const auto& entry : fs::directory_iterator(builder_->root))
      if (entry.path().filename().string().rfind("TEST.", 0) == 0)
        fs::copy_file(entry.path(), fs::path(root) / entry.path().filename(), fs::copy_options::overwrite_existing);
  }

  // The words the scan of `input` lists, in list order.
  std::vector<std::string> Scan(const std::string& input) {
    test::TestSystem system("", {}, "", 640000);
    CopyDatabase(system.root);
    QueryState state(system.Scr(), *system.system, "C:\\TEST");
    // Opening comes before the preparation of the term, since PrepareMask is given
    // state.maxWordLength.
    EXPECT_TRUE(OpenQueryDatabase(state));
    WordScanTerm term;
    term.typed = input;
    term.phonetic = ClassifyInput(input) == InputKind::kPhoneticTerm;
    // One of the two preparations runs, chosen by the kind of input; an empty string as result
    // means that the term was accepted.
    EXPECT_EQ(term.phonetic ? PreparePhoneticTerm(input, term.term) : PrepareMask(input, state.maxWordLength, term.mask), "");
    WordScanReader reader(system.system->dos, state.database);
    EXPECT_EQ(ScanWords(state, term, reader), ScanOutcome::kDone);
    std::vector<std::string> words;
    const FoundWords found = FoundWordsOf(state);
    for (int32_t i = 0; i < state.foundWordCount; ++i) {
      // A found entry carries a record number and a count but not the text, so the word is read
      // back from the database. A word unknown to the index makes at() throw, which fails the
      // test.
      CurrentWord word;
      EXPECT_TRUE(state.database.ReadWordRecord(found.Get(i).record, word));
      EXPECT_EQ(found.Get(i).count, index_->at(word.text).size());
      words.push_back(word.text);
    }
    return words;
  }

  static inline test::TestSystem* builder_ = nullptr;
  static inline std::map<std::string, std::vector<uint16_t>>* index_ = nullptr;
  static inline bool added_ = false;
};

TEST_F(WordListCorpus, MasksListExactlyTheMatchingWords) {
  ASSERT_TRUE(added_);
  for (const char* mask : {"*ung", "*ei*", "???", "b??er", "sch*", "b*", "*en", "?e*", "*ü*", "19??"}) {
    SCOPED_TRACE(mask);
    const std::string folded = Folded(Cp(mask));
    std::vector<std::string> expected;
    for (const auto& [word, documents] : *index_)
      if (Glob(folded, word)) expected.push_back(word);
    // Keeps a mask that matches nothing in the letters from passing as two equal empty lists.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Scan(Cp(mask)), expected);
  }
}

TEST_F(WordListCorpus, PhoneticTermsListExactlyTheWordsThatSoundAlike) {
  ASSERT_TRUE(added_);
  for (const char* input : {"!Möller", "$Müller", "!Schreiben", "$Schreiben*", "!Bauer", "!Mitglied*", "!1990", "$12*"}) {
    SCOPED_TRACE(input);
    const std::string text = Cp(input);
    PhoneticTerm term;
    ASSERT_EQ(PreparePhoneticTerm(text, term), "");
    std::vector<std::string> expected;
    // SoundsLike is applied to the complete index, so the comparison shows whether the scan passes
    // over a word that qualifies or lists one that does not.
    for (const auto& [word, documents] : *index_)
      if (SoundsLike(term.code, word, term.method, term.prefix)) expected.push_back(word);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Scan(text), expected);
  }
}

TEST_F(WordListCorpus, ReturnShowsExactlyTheDocumentsOfTheWord) {
  ASSERT_TRUE(added_);
  for (const char* mask : {"rechnung*", "*ung", "b??er"}) {
    SCOPED_TRACE(mask);
    const std::string folded = Folded(Cp(mask));
    // The first match in index order is the word in the top row of the list, where the marker
    // stands when the second ENTER arrives.
    std::string first;
    for (const auto& [word, documents] : *index_)
      if (Glob(folded, word)) {
        first = word;
        break;
      }
    ASSERT_FALSE(first.empty());
    test::QueryRun run(std::string(mask) + "{ENTER}{ENTER}", {});
    // Replaces the empty database that the fixture wrote, and has to happen before Run opens it.
    CopyDatabase(run.system.root);
    EXPECT_FALSE(run.Run());
    const std::vector<uint16_t>& documents = index_->at(first);
    char counter[32];
    std::snprintf(counter, sizeof counter, " %6d / %6d ", 1, static_cast<int>(documents.size()));
    EXPECT_EQ(run.Counter(), counter);
    const std::vector<CatalogRecord> catalog = test::ReadCatalog(*builder_->dos, "C:\\TEST");
    std::vector<std::string> titles;
    for (uint16_t d : documents) titles.push_back(platform::Cp437ToUtf8(catalog.at(d).title));
    // The list shows rows 4 to 19, so 16 titles at most can be compared; the counter above covers
    // the full number.
    titles.resize(std::min<size_t>(titles.size(), 16));
    std::vector<std::string> shown = run.ListRows();
    // Trailing blanks are padding and are removed on both sides. For a blank row find_last_not_of
    // gives npos, and npos + 1 wraps to 0, which empties the string.
    for (std::string& row : shown) row.erase(row.find_last_not_of(' ') + 1);
    for (std::string& title : titles) title.erase(title.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, titles);
  }
}

}  // namespace
}  // namespace bvx
