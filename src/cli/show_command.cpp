#include "cli/show_command.h"

#include <array>
#include <string>

#include "archive/document_kind.h"
#include "archive/source_file.h"
#include "cli/document_files.h"
#include "cli/document_number.h"
#include "document/decoded_lines.h"
#include "platform/cp437.h"
#include "platform/standard_streams.h"
#include "platform/utf8_line.h"
#include "shell/function_codes.h"
#include "shell/guard_check.h"

namespace bvx::cli {
namespace {

constexpr std::array<OptionRule, 1> kOptions = {{{"raw", false}}};

// Standard output as the sink of the source bytes.
class OutputSink final : public SourceSink {
 public:
  void Write(const uint8_t* data, size_t n) override {
    if (status_.ok() && !platform::WriteStandardOutput({reinterpret_cast<const char*>(data), n}))
      status_ = Status::WriteFailed();
  }
  Status status() const override { return status_; }

 private:
  Status status_;
};

// A decoded line as an output line: its own line end (CR LF, LF) or none
// becomes one line feed. A line that holds nothing, not even a line end
// (what follows the last line end of a text), gives no line.
std::string OutputLine(std::string line) {
  if (line.empty()) return line;
  if (line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line + "\n";
}

std::string Damaged(uint32_t number) {
  return "Dokument " + std::to_string(number + 1) + platform::Cp437(": Text beschädigt, nicht vollständig ausgegeben");
}

int RunShow(const ParsedArguments& arguments, Session& session) {
  const std::optional<std::string> database = session.Database(arguments.positional[0], DatabaseNeed::kTextStore);
  if (!database) return kExitUsage;
  // Reading a document is part of the query.
  if (!session.Admit(*database, kFunctionQuery, kGuardFormat) || !session.CheckedForUse(*database)) return kExitFailed;
  DocumentFiles files(session.dos(), *database);
  std::string failure;
  if (!files.Open(failure)) return session.Fail(failure);
  const std::optional<uint32_t> number = ParseDocumentNumber(arguments.positional[1], files.Count(), failure);
  if (!number) return session.Fail(failure, kExitUsage);
  CatalogRecord record;
  if (!files.Read(*number, record).ok()) return session.Fail("Dokumentkatalog nicht lesbar");

  if (arguments.Has("raw")) {
    OutputSink sink;
    const Status status = WriteSourceDocument(session.dos(), files.TextStore(), files.LineIndex(), record, sink);
    if (sink.status().code() == StatusCode::kWriteFailed) return session.Fail("Standardausgabe nicht schreibbar");
    return status.ok() ? kExitOk : session.Fail(Damaged(*number));
  }
  // A UTF-8 line of an ASCII document goes out as it is stored; every
  // other line is code page 437.
  const bool utf8Lines = session.system().utf8Lines && DocumentKind(record.typeWord) == kKindAscii;
  DecodedLines lines(session.dos(), files.TextStore(), files.LineIndex(), record, false);
  std::string line;
  while (lines.Next(line)) {
    const std::string text = OutputLine(line);
    const bool utf8 = utf8Lines && platform::IsUtf8Line({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (!(utf8 ? session.PrintUtf8(text) : session.Print(text))) return kExitFailed;
  }
  return lines.Damaged() ? session.Fail(Damaged(*number)) : kExitOk;
}

}  // namespace

const Command& ShowCommand() {
  static const Command command{
      .name = "show",
      .synopsis = "DATENBANK N [--raw]",
      .summary = "ein Dokument ausgeben",
      .help = "Gibt Dokument N (gezählt ab 1 in der Reihenfolge des Katalogs) auf der\n"
              "Standardausgabe aus: jede gespeicherte Zeile so, wie die Anzeige sie liest,\n"
              "als UTF-8 in einer eigenen Zeile.\n"
              "\n"
              "  --raw    die Bytes der Quelldatei, wie das Auslagern sie schreibt\n",
      .options = kOptions,
      .minArguments = 2,
      .maxArguments = 2,
      .run = RunShow,
  };
  return command;
}

}  // namespace bvx::cli
