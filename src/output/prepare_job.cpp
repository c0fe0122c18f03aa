/*
 * Brings an output job to the point where its first byte can be sent. The printer path repeats its
 * readiness test before starting the job, while the file path first gets a name that has passed
 * the refusal and overwrite checks. Every refusal returns early, so the status line is drawn only
 * for a started job.
 */
#include "output/prepare_job.h"

#include "archive/file_set.h"
#include "output/output_boxes.h"
#include "platform/same_file.h"
#include "screen/frame.h"

namespace bvx {
namespace {

bool NamesFileInUse(Dos& dos, const QueryDatabase& database, const std::string& name) {
  platform::FileSystem& host = dos.Host();
  if (platform::NamesSameFile(host, name, "STANDARD.PRT")) return true;
  for (const DbFile file : kRenameOrder)
    if (platform::NamesSameFile(host, name, database.FileName(file))) return true;
  return false;
}

bool Exists(Dos& dos, const std::string& name) {
  const int handle = dos.Open(name, kOpenRead);
  if (handle < 0) return false;
  dos.Close(handle);
  return true;
}

bool PrinterReady(const Printer& printer) {
  platform::PrinterPort* port = printer.ports.Port(printer.driver.port);
  // A port number without a port counts as not ready, so the user gets the same question as for a
  // printer that is switched off.
  return port != nullptr && port->Ready();
}

}  // namespace

std::string AskTargetFile(Screen& screen, Dos& dos, const QueryDatabase& database, std::string preset) {
  std::string name = std::move(preset);
  if (!AskFileName(screen, name)) return {};
  // This comes before the overwrite question, so a file in use is never offered for overwriting.
  if (NamesFileInUse(dos, database, name)) {
    ShowOpenFailure(screen);
    return {};
  }
  if (Exists(dos, name) && !AskOverwrite(screen)) return {};
  return name;
}

bool PrepareJob(OutputJob& job, const QueryDatabase& database, OutputTarget target) {
  Screen& screen = job.screen();
  const Printer& printer = job.printer();
  if (target == OutputTarget::kPrinter) {
    while (!PrinterReady(printer))
      if (!AskPrinterAgain(screen, printer.driver.port)) return false;
    job.StartPrinter();
  } else {
    const std::string name = AskTargetFile(screen, job.dos(), database, "");
    // AskTargetFile has already shown its box, so nothing more is reported here.
    if (name.empty()) return false;
    if (!job.StartFile(target, name)) {
      ShowOpenFailure(screen);
      return false;
    }
  }
  ShowStatusLine(screen, "In Arbeit ...", screen.Colours().hint);
  return true;
}

}  // namespace bvx
