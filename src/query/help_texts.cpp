/*
 * Supplies the lines of the help page that belongs to a context number. Builder functions put each
 * page together from string literals, some with lines that depend on a flag or on the context, and
 * pass every line through platform::Cp437. HelpLines builds all pages on its first call, keeps
 * them in static storage and afterwards just picks one by context. The pages only describe keys
 * and limits; nothing here carries them out, so a change to a key's behaviour needs a matching
 * change in the text.
 */
#include "query/help_texts.h"

#include "platform/cp437.h"

namespace bvx {
namespace {

// Keeps the order of the literals and converts each one exactly once. The results are owned
// strings, so a page does not depend on the argument list after the call.
std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
  std::vector<std::string> out;
  for (const char* line : lines) out.push_back(platform::Cp437(line));
  return out;
}

// The limit of 14 words and the operator signs are plain text here, not taken from constants, so
// they have to be kept in step by hand with the code that applies them.
std::vector<std::string> QueryInputLines() {
  return Lines({
      " Eingabe        Zweck",
      "─",
      " Wort           Alle Dokumente zeigen, in denen das Wort vorkommt",
      " Wörter         Alle Dokumente zeigen, in denen ALLE eingegebenen",
      "                   Wörter zusammen vorkommen (Max. 14 Wörter)",
      " Wortmaske      Alle Wörter anzeigen, die der Maske entsprechen, z.B.",
      "                      ab*      Alle Wörter, die mit 'ab' beginnen",
      "                      *ab      Alle Wörter, die mit 'ab' enden",
      "                      *ab*     Alle Wörter, die 'ab' enthalten",
      "                   Außerdem können beliebige Stellen in der Maske",
      "                   durch '?' ersetzt werden, diese werden dann nicht",
      "                   in den Vergleich einbezogen. Sonderfall:",
      "                   '?\?\?' zeigt z.B. alle Wörter mit 3 Buchstaben",
      " !Wort          PHONETISCHE Suche nach gleichklingenden Wörtern",
      " $Wort          dito, jedoch anderes Suchverfahren",
      " F2             Wort-Verknüpfung UND, ODER bzw. FREI",
      " F3             Einzelne Dokumente direkt einsehen",
      " Shift F10      Programmende",
      "─",
      " Freie Verknüpfung: & = UND, | = ODER, ^ = NICHT",
      " z.B. Heute&Gestern^Morgen = Alle Dokumente, die 'Heute' und 'Gestern'",
      "                             enthalten aber nicht 'Morgen'",
  });
}

// F2, F3 and F4 name the three orders of WordListOrder in the sequence of its values:
// alphabetical, count ascending, count descending. An explanation that needs a second row, as for
// Home, is a separate entry whose key column is left blank.
std::vector<std::string> WordListLines() {
  return Lines({
      " Taste             Funktion",
      "─",
      " Cursor abwärts    Cursor auf nächste Zeile",
      " Cursor aufwärts   Cursor auf vorige Zeile",
      " Page-Down         Eine Bildschirmseite vorwärts",
      " Page-Up           Eine Bildschirmseite rückwärts",
      " Home              Einmal drücken: Cursor auf erstes Wort der Seite",
      "                   Zweimal drücken: Cursor auf erstes Wort",
      " End               Cursor auf letztes Wort",
      " RET               Alle Dokumente für dieses Wort anzeigen",
      " F2                Wörter alphabetisch sortieren",
      " F3                Wörter nach Anzahl AUFSTEIGEND sortieren",
      " F4                Wörter nach Anzahl ABSTEIGEND sortieren",
      " F5                Markierung des Suchbegriffes an / aus",
      " F10               Wortverweisliste ausgeben",
      " ESC               Funktion beenden",
  });
}

// Serves two lists that share their cursor keys: the hit list (false) and the list of all
// documents (true). The 8 common lines are followed by 6 more for all documents, or by 7 for the
// hit list, which also has F10.
std::vector<std::string> DocumentListLines(bool allDocuments) {
  std::vector<std::string> lines = Lines({
      " Taste             Funktion",
      "─",
      " Cursor abwärts    Nächstes Dokument anwählen",
      " Cursor aufwärts   Vorheriges Dokument anwählen",
      " Page-Down         Eine Bildschirmseite weiter",
      " Page-Up           Eine Bildschirmseite zurück",
      " Home              Cursor auf erstes Dokument",
      " End               Cursor auf letztes Dokument",
  });
  // Lines has already converted the entries above, so each added line is converted on its own.
  // Running the whole vector through Cp437 at the end would convert the first 8 twice.
  const auto add = [&](const char* line) { lines.push_back(platform::Cp437(line)); };
  add(allDocuments ? " F2                Dokument / Dateiname suchen" : " F2                Wortstatistik anzeigen");
  add(" F7                Anzeigen Dokumente oder Dateinamen");
  add(" F8                Informationen über die Originaldatei anzeigen");
  add(allDocuments ? " F9                Dateinamen sortiert / in Historischer Folge"
                   : " F9                Fundstellen alphabetisch / historisch anzeigen");
  if (!allDocuments) add(" F10               Fundstellenliste ausgeben");
  add(" RET               Dokument anzeigen");
  add(" ESC               Funktion beenden");
  return lines;
}

// Builds the viewer page from 12 common lines, the search keys for the context and 6 closing
// lines. That makes 21 lines for the hit list and for a searched document, and 19 for a document
// without a search.
std::vector<std::string> ViewerLines(int context) {
  // Holds pointers to literals, which live as long as the program, and leaves the conversion to
  // the end. The additions below must therefore be unconverted text as well.
  std::vector<const char*> lines = {
      " Taste           Funktion",
      "─",
      " Page-Down       Eine Bildschirmseite weiterblättern",
      " Page-Up         Eine Bildschirmseite zurückblättern",
      " Home            Springen zum Anfang des Dokumentes",
      " End             Springen zum Ende des Dokumentes",
      " Cursor ab/auf   Eine Zeile vorwärts/rückwärts blättern",
      " Cursor ->       Um 78 Spalten weiterscrollen",
      " Cursor <-       Um 78 Spalten zurückscrollen",
      " CTRL/Cursor ->  Um 1 Spalte weiterscrollen",
      " CTRL/Cursor <-  Um 1 Spalte zurückscrollen",
      " RET             An Anfang der Zeile zurück",
  };
  // Held in variables because two of the three contexts show these lines, and both must word them
  // alike.
  const char* f3 = " F3              Nächste Fundstelle in diesem Dokument anspringen";
  const char* f4 = " F4              Vorherige Fundstelle in diesem Dokument anspringen";
  // From the hit list F2 shows the word statistics; in every other context it searches within the
  // document. F3 and F4 are listed just where there are places to jump to, so a context unknown
  // here gets the page without them.
  if (context == kHelpViewerHitList) {
    lines.insert(lines.end(), {" F2              Wortstatistik anzeigen", f3, f4});
  } else {
    lines.push_back(" F2              Direktes Suchen innerhalb dieses Dokumentes");
    if (context == kHelpViewerSearched) lines.insert(lines.end(), {f3, f4});
  }
  // Added after the branch so that the keys stay in ascending order behind F2 to F4. The F9 line
  // starts with "#" where the others have a blank; it is passed on unchanged, so whoever displays
  // the lines receives that sign in the first column.
  lines.insert(lines.end(), {
                                " F5              Zeile direkt anspringen",
                                " F6              Referenz (Fundstellen für weiteren Begriff suchen)",
                                " F8              Informationen über die Originaldatei anzeigen",
                                "#F9              Anzeige umschalten: Nur Text / Steuerzeichen",
                                " F10             Dokument drucken / in Datei auslagern",
                                " ESC             Funktion beenden",
                            });
  std::vector<std::string> out;
  for (const char* line : lines) out.push_back(platform::Cp437(line));
  return out;
}

std::vector<std::string> OutputDocumentLines() {
  return Lines({
      " Taste           Funktion",
      "─",
      " F2              Ausgabe des Dokumentes auf dem Drucker",
      " F3              Ausgabe des Dokumentes in eine Datei",
      " ESC             Funktion beenden",
  });
}

// The flag changes the F5 entry alone. It takes two lines for a word list and one for a hit list,
// so the pages have 12 and 11 lines.
std::vector<std::string> OutputListLines(bool wordList) {
  std::vector<const char*> lines = {
      " Taste           Funktion",
      "─",
      " F2              Ausgabe der Liste auf dem Drucker",
      " F3              Ausgabe der Liste als ASCII-Datei",
      " F4              Ausgabe der Liste als Druck-Datei m. Steuerzeichen",
  };
  if (wordList)
    lines.insert(lines.end(), {" F5              Ausgabe nur Worte oder auch Dokumentbezeichnung,",
                               "                         Dateiname oder beides"});
  else
    lines.push_back(" F5              Ausgabe Dokumentbezeichnung, Dateiname oder beides");
  lines.insert(lines.end(), {
                                " F6              Ausgabe in historischer oder alphabetischer Folge",
                                " F7              Nur Bezeichnung/Name oder auch Dokumentinhalt",
                                " F8              Fundstellen markieren / nicht markieren",
                                "                     (Nur wenn Dokumentinhalt gewählt)",
                                " ESC             Funktion beenden",
                            });
  std::vector<std::string> out;
  for (const char* line : lines) out.push_back(platform::Cp437(line));
  return out;
}

std::vector<std::string> ReferenceSelectionLines() {
  return Lines({
      " Taste             Funktion",
      "─",
      " Cursortasten      Anwählen des gewünschten Suchbegriffes",
      " RET               Fundstellen für den Suchbegriff anzeigen, sofern vorhanden",
      " ESC               Funktion beenden",
  });
}

}  // namespace

// The returned reference stays valid until the program's static objects are destroyed, so a caller
// may keep it without copying. The first call pays for building every page, whichever context it
// asks for; C++ guarantees that each static is initialised once, even with several threads.
const std::vector<std::string>& HelpLines(int context) {
  // Static like the pages, because it is returned by reference and a local vector would be gone
  // after the return.
  static const std::vector<std::string> none;
  static const std::vector<std::string> queryInput = QueryInputLines();
  static const std::vector<std::string> wordList = WordListLines();
  static const std::vector<std::string> hitList = DocumentListLines(false);
  static const std::vector<std::string> allDocuments = DocumentListLines(true);
  // Each viewer page is built with the same constant that selects it in the switch. If the two
  // differed, the viewer would list keys of another context.
  static const std::vector<std::string> viewerHitList = ViewerLines(kHelpViewerHitList);
  static const std::vector<std::string> viewerAllDocuments = ViewerLines(kHelpViewerAllDocuments);
  static const std::vector<std::string> viewerSearched = ViewerLines(kHelpViewerSearched);
  static const std::vector<std::string> outputDocument = OutputDocumentLines();
  static const std::vector<std::string> outputHitList = OutputListLines(false);
  static const std::vector<std::string> outputWordList = OutputListLines(true);
  static const std::vector<std::string> referenceSelection = ReferenceSelectionLines();
  // A new context needs both a static page above and a case here; without the case it falls
  // through to the empty page and no error is reported.
  switch (context) {
    case kHelpQueryInput: return queryInput;
    case kHelpViewerHitList: return viewerHitList;
    case kHelpWordList: return wordList;
    case kHelpHitList: return hitList;
    case kHelpViewerAllDocuments: return viewerAllDocuments;
    case kHelpAllDocuments: return allDocuments;
    case kHelpViewerSearched: return viewerSearched;
    case kHelpOutputDocument: return outputDocument;
    case kHelpOutputHitList: return outputHitList;
    case kHelpOutputWordList: return outputWordList;
    case kHelpReferenceSelection: return referenceSelection;
    default: return none;
  }
}

}  // namespace bvx
