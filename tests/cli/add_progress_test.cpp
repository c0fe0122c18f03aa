#include "cli/add_progress.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace bvx::cli {
namespace {

using platform::Cp437;

class Collected final : public ProgressOutput {
 public:
  void Write(std::string_view text) override { text_ += text; }
  std::string text_;
};

// What the run writes for one added file: the name, the kind, the line
// counter overwritten as it grows, the line ended with the final count.
void OneFile(AddProgress& view, std::string_view name) {
  view.DocumentStarted();
  view.Text(std::string(name) + std::string(15 - name.size(), ' '), LogMode::kContinue);
  view.Text("ASCII", LogMode::kContinue);
  view.Text("... ", LogMode::kContinue);
  view.Text(" 1 Zeilen, 2 W\x94rter", LogMode::kOverwrite);
  view.Text(" 12 Zeilen, 40 W\x94rter", LogMode::kEndLine);
}

TEST(AddProgress, WritesTheLinesTheLogAreaWouldHold) {
  Collected out;
  AddProgress view(out, 3, false, false);
  OneFile(view, "BRIEF.TXT");
  // A duplicate declined: the refusal overwrites the question.
  view.DocumentStarted();
  view.Text("BRIEF.TXT      ", LogMode::kContinue);
  EXPECT_EQ(view.Ask(Cp437("Schon im Archiv, doppelt speichern (j) --> ")), 'n');
  view.Text("*** DOPPELT ***                           ", LogMode::kEndLine);
  // An index step with its percentage.
  view.Text("Sortierung der Dateinamen ...      %", LogMode::kContinue);
  view.Percent(45);
  view.Percent(100);
  view.Text("", LogMode::kEndLine);
  view.Text("", LogMode::kEndLine);
  view.Finish(Cp437("Texte wurden hinzugefügt. Taste drücken ..."));
  view.Close();
  EXPECT_EQ(out.text_, "BRIEF.TXT      ASCII...  12 Zeilen, 40 W\x94rter\n"
                       "BRIEF.TXT      *** DOPPELT ***\n"
                       "Sortierung der Dateinamen ...  100 %\n"
                       "\n");
  EXPECT_EQ(view.FinalHint(), Cp437("Texte wurden hinzugefügt."));
}

TEST(AddProgress, AnswersTheDuplicateQuestionAsAsked) {
  Collected out;
  AddProgress view(out, 1, false, true);
  view.Text("BRIEF.TXT      ", LogMode::kContinue);
  EXPECT_FALSE(view.AtLineStart());
  EXPECT_EQ(view.Ask("Schon im Archiv?"), 'j');
  view.Text(std::string(38, ' '), LogMode::kOverwrite);
  view.Text("ASCII", LogMode::kEndLine);
  EXPECT_EQ(out.text_, "BRIEF.TXT      ASCII\n");
  EXPECT_TRUE(view.AtLineStart());
}

// On a terminal each finished line is written over the bar, which is then
// drawn again below it with the files taken up so far; Close leaves a
// clean line.
TEST(AddProgress, OnATerminalTheBarFollowsTheLines) {
  Collected out;
  AddProgress view(out, 4, true, false);
  OneFile(view, "A.TXT");
  OneFile(view, "B.TXT");
  const std::string afterTwo = out.text_;
  const std::string bar = "[" + std::string(10, '\xDB') + std::string(10, '\xB0') + "] 2/4  ";
  EXPECT_EQ(afterTwo.substr(afterTwo.rfind('\r')), "\r" + bar);
  EXPECT_NE(afterTwo.find("\rB.TXT          ASCII...  12 Zeilen, 40 W\x94rter"), std::string::npos);
  view.Close();
  EXPECT_EQ(out.text_.substr(afterTwo.size()), "\r" + std::string(bar.size(), ' ') + "\r");
}

}  // namespace
}  // namespace bvx::cli
