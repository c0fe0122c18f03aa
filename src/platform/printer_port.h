// The printer ports LPT1..LPT3 on a host without parallel ports. Each port
// is set by BVX_LPT1..BVX_LPT3: a file or device path that jobs are
// appended to, or "|COMMAND ARGS" to pipe each job into a command (run
// without a shell: the text is split on blanks). An unset port is not ready.
// A command's messages go nowhere while the terminal shows the program's
// screen; without a terminal screen (the scripted console) its standard
// output is the program's, so "|cat" prints there.
//
// A job starts with the first byte sent and ends with EndJob(); bytes are
// buffered in between. A job that fails midway (the command stopped
// reading, the disk is full) drops the rest of its bytes and reports the
// failure through Failed() and EndJob(); its status stays "ready" so that a
// sender waiting for readiness never waits forever.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bvx::platform {

// BIOS printer status bytes (the high byte of the status word).
inline constexpr uint8_t kPrinterNotBusy = 0x80;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterIoError = 0x08;

class PrinterPort {
 public:
  // `setting` is the variable's value; nullopt or "" leaves the port unset.
  // With `commandOutputShown` a command keeps the program's standard output.
  explicit PrinterPort(std::optional<std::string> setting, bool commandOutputShown = false);
  ~PrinterPort();  // ends a running job
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // The status word of BIOS printer function 02h (status in the high byte):
  // 9000h ready (not busy, selected); 0800h (I/O error) for an unset port,
  // a file that cannot be written or a command that cannot be found.
  uint16_t Status();
  // (status high byte AND B9h) = 90h.
  bool Ready();

  // Adds one byte to the job, starting it when none runs. False when the
  // job has failed (the byte is dropped).
  bool Send(uint8_t byte);
  // Print character if ready: reads the status and sends `byte` only when
  // it says ready; returns the status word read.
  uint16_t PrintIfReady(uint8_t byte);
  // Delivers what is buffered, closes the file or the pipe and waits for
  // the command. 0, or -1 when some output did not arrive (including a
  // command that ended with a non-zero status). Without a job: 0.
  int EndJob();
  bool Failed() const { return failed_; }
  bool JobRunning() const { return fd_ >= 0; }

 private:
  bool StartJob();
  bool Flush();
  bool CanStart() const;

  std::string path_;                  // file or device target
  std::vector<std::string> command_;  // command target: program and arguments
  bool commandOutputShown_ = false;
  int fd_ = -1;
  pid_t child_ = -1;
  bool failed_ = false;
  std::vector<uint8_t> buffer_;
};

// The three ports from BVX_LPT1..BVX_LPT3; index 0 is LPT1.
class PrinterPorts {
 public:
  PrinterPorts(std::optional<std::string> lpt1, std::optional<std::string> lpt2, std::optional<std::string> lpt3,
               bool commandOutputShown = false);
  static PrinterPorts FromEnvironment(bool commandOutputShown);
  // Port 0..2; nullptr for any other number.
  PrinterPort* Port(int number);

 private:
  std::array<PrinterPort, 3> ports_;
};

}  // namespace bvx::platform
