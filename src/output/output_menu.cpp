/*
 * Runs the output menu for a document, the hit list or the word list. Run draws the box and loops
 * over keys until ESC; a target key starts the matching report or document job through RunJob, and
 * a setting key changes the shared OutputSettings and redraws their texts. The kind decides which
 * lines are drawn, which list modes exist and which job a key starts. The three functions at the
 * end each build a menu for one call.
 */
#include "output/output_menu.h"

#include "output/document_output.h"
#include "output/output_boxes.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "query/help_texts.h"
#include "query/query_screen.h"
#include "screen/box_drawing.h"
#include "screen/frame.h"

namespace bvx {
namespace {

// The numbers count: the range of list modes and the help context are computed from them.
enum class Kind { kDocument = 0, kHitList = 1, kWordList = 2 };

constexpr int kTop = 7;
constexpr int kLeft = 10;
constexpr int kRight = 42;
constexpr int kTextColumn = 12;
// The setting labels are 17 characters long, and 12 + 17 = 29.
constexpr int kSettingColumn = 29;
// From column 12 on, 30 cells reach column 41, the last one inside the border at 42.
constexpr int kLitCells = 30;

// Indexed by the setting's value. The texts of one table are padded to equal length, so a shorter
// one wipes out the longer one before it.
const char* const kModeTexts[] = {"Dokumente", "Dateien  ", "Beides   ", "Nur Worte"};
const char* const kOrderTexts[] = {"Historisch  ", "Alphabetisch"};
const char* const kSwitchTexts[] = {"Nein ", "Ja   "};

// One menu call for one kind. It holds references to the query state and the output settings, so
// it must not outlive them.
class OutputMenu {
 public:
  OutputMenu(QueryState& state, QueryOutput& output, Kind kind, const CatalogRecord* document,
             const WordMarking& marking)
      : state_(state), screen_(state.screen), output_(output), settings_(output.settings), kind_(kind),
        document_(document), marking_(marking) {}

  void Run();

 private:
  bool List() const { return kind_ != Kind::kDocument; }
  void Draw();
  void Separator(int row);
  void ShowSettings();
  // Lights up the menu line of `row`, runs the job and draws the menu again.
  void RunJob(int row, OutputTarget target);
  bool ExportAllowed();
  void ChangeSetting(uint16_t key);

  QueryState& state_;
  Screen& screen_;
  QueryOutput& output_;
  // Refers to the caller's settings, so a choice made here is still there when the menu is opened
  // again.
  OutputSettings& settings_;
  Kind kind_;
  // Null for the two list kinds; only the document branch of RunJob may dereference it.
  const CatalogRecord* document_;
  WordMarking marking_;
};

void OutputMenu::Separator(int row) {
  const uint8_t input = screen_.Colours().input;
  screen_.PutCell(row, kLeft, box::kRuleTeeRight, input);
  // Fills the 42 - 10 - 1 = 31 cells between the two border pieces.
  screen_.FillCells(row, kLeft + 1, box::kRule, input, kRight - kLeft - 1);
  screen_.PutCell(row, kRight, box::kRuleTeeLeft, input);
}

void OutputMenu::Draw() {
  const uint8_t input = screen_.Colours().input;
  // Lists need five more rows than the document, for the F4 line and the four settings.
  DrawBox(screen_, kTop, kLeft, List() ? 19 : 14, kRight, input);
  switch (kind_) {
    case Kind::kDocument: screen_.PutText(8, 22, "Dokument", input); break;
    case Kind::kHitList: screen_.PutText(8, 19, "Fundstellenliste", input); break;
    case Kind::kWordList: screen_.PutText(8, 19, "Wortverweisliste", input); break;
  }
  Separator(9);
  screen_.PutText(10, kTextColumn, "F2  = Ausgabe auf Drucker", input);
  if (!List()) {
    screen_.PutText(11, kTextColumn, "F3  = Ausgabe Original-Datei", input);
    Separator(12);
    screen_.PutText(13, kTextColumn, "ESC = Funktionsende", input);
    return;
  }
  screen_.PutText(11, kTextColumn, "F3  = Ausgabe in ASCII-Datei", input);
  screen_.PutText(12, kTextColumn, "F4  = Ausgabe in Druck-Datei", input);
  screen_.PutText(13, kTextColumn, "F5  = Modus    : ", input);
  screen_.PutText(14, kTextColumn, "F6  = Folge    : ", input);
  screen_.PutText(15, kTextColumn, "F7  = Inhalt   : ", input);
  screen_.PutText(16, kTextColumn, "F8  = Markieren: ", input);
  ShowSettings();
  Separator(17);
  screen_.PutText(18, kTextColumn, "ESC = Funktionsende", input);
}

void OutputMenu::ShowSettings() {
  const uint8_t input = screen_.Colours().input;
  screen_.PutText(13, kSettingColumn, kModeTexts[settings_.listMode], input);
  screen_.PutText(14, kSettingColumn, kOrderTexts[settings_.order], input);
  screen_.PutText(15, kSettingColumn, kSwitchTexts[settings_.content], input);
  // Without content there is no text to mark, so dashes hide the marking setting; its value is
  // kept and shows again once content is on.
  screen_.PutText(16, kSettingColumn, settings_.content != 0 ? kSwitchTexts[settings_.marking] : "- - -", input);
}

bool OutputMenu::ExportAllowed() {
  if (!state_.exportProtected) return true;
  ShowExportRefusal(screen_);
  return false;
}

void OutputMenu::RunJob(int row, OutputTarget target) {
  screen_.InvertCells(row, kTextColumn, kLitCells);
  // The document has its own two jobs: printing its text, or handing out its source file for a
  // file target. Only the word list passes on marking_.
  switch (kind_) {
    case Kind::kDocument: {
      const DocumentSource source{state_.system.dos, state_.database, *document_, state_.system.utf8Lines};
      if (target == OutputTarget::kPrinter) {
        OutputJob job(screen_, state_.system.dos, output_.printer);
        PrintDocumentAlone(job, source);
      } else {
        OutputSourceFile(screen_, source);
      }
      break;
    }
    case Kind::kHitList: HitListReport(state_, output_, target); break;
    case Kind::kWordList: WordReferenceReport(state_, output_, target, marking_); break;
  }
  // Redrawing also takes away the inverted cells of the chosen line.
  Draw();
}

void OutputMenu::ChangeSetting(uint16_t key) {
  switch (key) {
    // The kind's number plus 2 is the count of modes: the hit list steps through 0 to 2, the word
    // list through 0 to 3, where "Nur Worte" is the last.
    case key::kF5: settings_.listMode = (settings_.listMode + 1) % (static_cast<int>(kind_) + 2); break;
    // Flipping the low bit switches between 0 and 1, the two indexes its text table has.
    case key::kF6: settings_.order ^= 1; break;
    case key::kF7: settings_.content ^= 1; break;
    case key::kF8: settings_.marking ^= 1; break;
    default: break;
  }
  ShowSettings();
}

void OutputMenu::Run() {
  // The settings are shared by the kinds. "Nur Worte" (3) chosen in the word list exceeds the hit
  // list's highest mode, 2, and falls back to "Dokumente".
  if (settings_.listMode > static_cast<int>(kind_) + 1) settings_.listMode = 0;
  screen_.SaveScreen();
  Draw();
  // Relies on the help contexts following one another in the order of Kind.
  const int context = kHelpOutputDocument + static_cast<int>(kind_);
  while (true) {
    const uint16_t k = ReadKeyWithHelp(screen_, context, false);
    if (key::Char(k) == 0x1B) break;
    switch (k) {
      case key::kF2: RunJob(10, OutputTarget::kPrinter); break;
      case key::kF3:
      case key::kF4:
        // Asked before the line lights up, so a refusal starts no job and leaves the menu as it
        // was.
        if (!ExportAllowed()) break;
        // A document has a single file line, so F4 does the same as F3 there.
        if (!List() || k == key::kF3)
          RunJob(11, OutputTarget::kAsciiFile);
        else
          RunJob(12, OutputTarget::kPrintFile);
        break;
      // A setting key that does not apply is ignored without the error tone.
      case key::kF5:
      case key::kF6:
      case key::kF7:
      case key::kF8:
        // The document has no settings, and marking needs the content.
        if (List() && (k != key::kF8 || settings_.content != 0)) ChangeSetting(k);
        break;
      default: screen_.ErrorTone(); break;
    }
  }
  screen_.RestoreScreen();
}

}  // namespace

// The marking is an empty default here and for the hit list, as neither job reads it.
void OutputMenuForDocument(QueryState& state, QueryOutput& output, const CatalogRecord& record) {
  OutputMenu(state, output, Kind::kDocument, &record, WordMarking{}).Run();
}

void OutputMenuForHitList(QueryState& state, QueryOutput& output) {
  OutputMenu(state, output, Kind::kHitList, nullptr, WordMarking{}).Run();
}

void OutputMenuForWordList(QueryState& state, QueryOutput& output, const WordMarking& marking) {
  OutputMenu(state, output, Kind::kWordList, nullptr, marking).Run();
}

}  // namespace bvx
