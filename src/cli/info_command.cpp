/*
 * Reads the figures of one database and prints them either as lines for people or as one JSON
 * object for programs. RunInfo resolves the name, passes the lock and damage checks and collects
 * everything into one DatabaseFigures value; Figures and Lines are two renderings of that value
 * and touch no file themselves.
 */
#include "cli/info_command.h"

#include <array>
#include <string>

#include "archive/database_header.h"
#include "maintenance/database_figures.h"
#include "shell/function_codes.h"

namespace bvx::cli {
namespace {

constexpr std::array<OptionRule, 1> kOptions = {{{"json", false}}};

// Puts the JSON together without JsonString: the values are numbers, booleans and two fixed format
// names, so nothing in them needs escaping.
std::string Figures(const DatabaseFigures& f) {
  const auto number = [](uint64_t value) { return std::to_string(value); };
  // The two protections sit in different bytes: change protection in byte0, export protection in
  // byte1.
  const bool changeProtected = (f.byte0 & kChangeProtectedBit) != 0;
  const bool exportProtected = (f.byte1 & kExportProtectedBit) != 0;
  // The indexes of perKind stand for ascii, tarvo, dbase and word in this order, and the keys have
  // to keep to it.
  return std::string("{\"format\":\"") + (f.OldFormat() ? "1.xx / 2.xx" : "3.xx") +
         "\",\"documents\":" + number(f.documents) + ",\"ascii\":" + number(f.perKind[0]) +
         ",\"tarvo\":" + number(f.perKind[1]) + ",\"dbase\":" + number(f.perKind[2]) +
         ",\"word\":" + number(f.perKind[3]) + ",\"longestWord\":" + std::to_string(f.LongestWord()) +
         ",\"words\":" + number(f.Words()) + ",\"references\":" + number(f.References()) +
         ",\"sourceBytes\":" + number(f.sourceBytes) + ",\"compressionPercent\":" + number(f.CompressionPercent()) +
         ",\"archiveBytes\":" + number(f.archiveBytes) + ",\"archivePercent\":" + number(f.ArchivePercent()) +
         ",\"changeProtected\":" + (changeProtected ? "true" : "false") +
         ",\"exportProtected\":" + (exportProtected ? "true" : "false") + "}\n";
}

// Tests the same two bits as the JSON form, so both outputs agree on the protection.
std::string Lines(const DatabaseFigures& f) {
  std::string text;
  for (const std::string& line : FigureLines(f)) text += line + "\n";
  text += "STATUS: " + ChangeStatusText((f.byte0 & kChangeProtectedBit) != 0) + "\n";
  text += "STATUS: " + ExportStatusText((f.byte1 & kExportProtectedBit) != 0) + "\n";
  return text;
}

int RunInfo(const ParsedArguments& arguments, Session& session) {
  const std::optional<std::string> database = session.Database(arguments.positional[0], DatabaseNeed::kTextStore);
  if (!database) return kExitUsage;
  // The screen may flip the protection flags and so counts as changing;
  // here the figures are only read.
  if (!session.Admit(*database, kFunctionShowContents, kNoGuard) || !session.CheckedForUse(*database)) return kExitFailed;
  const DatabaseFigures figures = ReadDatabaseFigures(session.dos(), *database);
  // The report goes out in a single Print, whose result alone decides the exit status from here
  // on.
  return session.Print(arguments.Has("json") ? Figures(figures) : Lines(figures)) ? kExitOk : kExitFailed;
}

}  // namespace

const Command& InfoCommand() {
  static const Command command{
      .name = "info",
      .synopsis = "DATENBANK [--json]",
      .summary = "Datenbankinformationen zeigen",
      .help = "Die Zahlen der Datenbankinformationen (Format, Dokumente je Datentyp, Wörter,\n"
              "Verweise, Größen, Kompression) und die beiden Statuszeilen (veränderbar,\n"
              "auslagerbar). Der Status wird hier nicht geändert.\n"
              "\n"
              "  --json   ein JSON-Objekt: format, documents, ascii, tarvo, dbase, word,\n"
              "           longestWord, words, references, sourceBytes, compressionPercent,\n"
              "           archiveBytes, archivePercent, changeProtected, exportProtected\n",
      .options = kOptions,
      .minArguments = 1,
      .maxArguments = 1,
      .run = RunInfo,
  };
  return command;
}

}  // namespace bvx::cli
