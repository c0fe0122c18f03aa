// One output job of the output menu: where its bytes go (the driver's
// printer port, an ASCII file or a print file), how wide its lines are,
// the page state of a list report, and the boxes that report a failure on
// the way. A print file receives exactly the bytes the printer would; an
// ASCII file gets the text unchanged and no control sequences.
//
// A file job writes through a ReplacingFile: an older file of the target's
// name is replaced only when the new one is complete, and survives every
// failure. After the first failed write (the disk-full box is shown once)
// or a printer given up in its not-ready box, Failed() is true and every
// later byte is dropped; the job loops end at their next check.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "archive/file_replace.h"
#include "archive/file_stream.h"
#include "dos/dos.h"
#include "output/printer_driver.h"
#include "platform/printer_port.h"
#include "screen/screen.h"

namespace bvx {

enum class OutputTarget { kPrinter = 0, kAsciiFile = 1, kPrintFile = 2 };

inline constexpr int kAsciiLineWidth = 78;

// The printer description and the host ports it prints through, from
// start-up.
struct Printer {
  const PrinterDriver& driver;
  platform::PrinterPorts& ports;
};

// What a list report's page heading shows.
struct ReportHeading {
  std::string databaseName;  // the display name of the database
  std::string searchText;    // the search line's text, as it is printed
};

// The page state of a list report: every line end written through the line
// output counts one line off the page.
struct PageState {
  int listKind = 0;      // 0 none, 1 hit list, 2 word reference list
  int number = 0;        // pages begun
  int32_t linesLeft = 0;
  bool headingRunning = false;  // the heading writes its lines without the page check
  ReportHeading heading;
};

class OutputJob {
 public:
  OutputJob(Screen& screen, Dos& dos, const Printer& printer);
  ~OutputJob();  // a job not finished is abandoned (a file job leaves nothing)
  OutputJob(const OutputJob&) = delete;
  OutputJob& operator=(const OutputJob&) = delete;

  // The printer as target, at the driver's line width.
  void StartPrinter();
  // A file target (kAsciiFile at 78 characters, kPrintFile at the driver's
  // width) written to `path`. False when its work file cannot be created.
  bool StartFile(OutputTarget target, const std::string& path);

  OutputTarget target() const { return target_; }
  int width() const { return width_; }
  const PrinterDriver& driver() const { return printer_.driver; }
  const Printer& printer() const { return printer_; }
  Screen& screen() { return screen_; }
  Dos& dos() { return dos_; }

  // The bytes of control code `code`; nothing for an ASCII file.
  void SendControlCode(ControlCode code);
  // One byte to the printer port (waiting while it is not ready) or to the
  // print file.
  void SendByte(uint8_t byte);
  // Character `c` through the driver's character table.
  void SendCharacter(uint8_t c);
  // File targets: the bytes unchanged.
  void WriteBytes(std::string_view bytes);

  bool Failed() const { return failed_; }

  // The keyboard check of every job loop: a waiting key other than ESC is
  // swallowed; ESC asks in the stop box. True when the job is to end.
  bool StopRequested();

  // Ends the job. The printer's host job is ended (a pipe closed, the
  // command waited for) and a failed one reported in a box; a file is
  // closed and put in the target's place, or deleted after a failure.
  // True when everything arrived. A second call does nothing and is true.
  bool Finish();

  PageState page;

 private:
  platform::PrinterPort* Port() { return printer_.ports.Port(printer_.driver.port); }
  void WriteByte(uint8_t byte);
  void NoteWriteFailure();

  Screen& screen_;
  Dos& dos_;
  Printer printer_;
  OutputTarget target_ = OutputTarget::kPrinter;
  int width_ = 0;
  bool started_ = false;
  bool failed_ = false;
  std::unique_ptr<ReplacingFile> file_;
  std::unique_ptr<FileWriter> writer_;
};

}  // namespace bvx
