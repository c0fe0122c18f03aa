/*
 * Carries the bytes of one output job to a printer port or through a buffered writer into a
 * replacing file. A Start method sets target and width, the Send and Write methods deliver, and
 * Finish settles the result. They share failed_: once it is set, further bytes are dropped and
 * Finish does not commit the file.
 */
#include "output/output_job.h"

#include "output/output_boxes.h"
#include "platform/bios_keys.h"

namespace bvx {
namespace {

constexpr uint8_t kEscape = 0x1B;

// Looks at the high byte only: bits 7 and 4 must be set and bits 5, 3 and 0 clear, the others do
// not matter. 0xD0 passes, as 0xD0 & 0xB9 is 0x90; 0xB0 does not.
bool StatusReady(uint16_t status) { return ((status >> 8) & 0xB9) == 0x90; }

}  // namespace

OutputJob::OutputJob(Screen& screen, Dos& dos, const Printer& printer)
    : screen_(screen), dos_(dos), printer_(printer) {}

OutputJob::~OutputJob() {
  // The writer uses the file's handle and so has to go first.
  writer_.reset();
  file_.reset();  // abandons a file not committed
  if (started_ && target_ == OutputTarget::kPrinter)
    if (platform::PrinterPort* port = Port()) port->EndJob();
}

void OutputJob::StartPrinter() {
  target_ = OutputTarget::kPrinter;
  width_ = printer_.driver.lineWidth;
  failed_ = false;
  started_ = true;
}

bool OutputJob::StartFile(OutputTarget target, const std::string& path) {
  auto file = std::make_unique<ReplacingFile>(dos_, path);
  // Members are set only after Create succeeds, so a failed start leaves the job unstarted.
  if (!file->Create().ok()) return false;
  target_ = target;
  width_ = target == OutputTarget::kAsciiFile ? kAsciiLineWidth : printer_.driver.lineWidth;
  writer_ = std::make_unique<FileWriter>(dos_, file->handle());
  file_ = std::move(file);
  failed_ = false;
  started_ = true;
  return true;
}

void OutputJob::SendControlCode(ControlCode code) {
  if (target_ == OutputTarget::kAsciiFile) return;
  for (const uint8_t byte : printer_.driver.ControlSequence(code)) SendByte(byte);
}

void OutputJob::SendCharacter(uint8_t c) {
  const int16_t entry = printer_.driver.characterTable[c];
  // Entry 0 means the character has no sequence and is sent as it is.
  if (entry == 0) return SendByte(c);
  for (const uint8_t byte : printer_.driver.Sequence(entry)) SendByte(byte);
}

void OutputJob::SendByte(uint8_t byte) {
  if (failed_) return;
  if (target_ != OutputTarget::kPrinter) return WriteByte(byte);
  platform::PrinterPort* port = Port();
  // A port that goes off-line during a job is waited for, as a printer
  // is; the box lets the user give the job up instead of waiting forever.
  while (port == nullptr || !StatusReady(port->PrintIfReady(byte))) {
    if (!AskPrinterAgain(screen_, printer_.driver.port)) {
      failed_ = true;
      return;
    }
  }
  if (port->Failed()) failed_ = true;  // the host job broke: the rest would be lost anyway
}

void OutputJob::WriteBytes(std::string_view bytes) {
  for (const char c : bytes) {
    if (failed_) return;
    WriteByte(static_cast<uint8_t>(c));
  }
}

void OutputJob::WriteByte(uint8_t byte) {
  if (failed_ || !writer_) return;
  writer_->Write(&byte, 1);
  if (!writer_->status().ok()) NoteWriteFailure();
}

void OutputJob::NoteWriteFailure() {
  if (failed_) return;
  // Set before the box is shown, so later write errors stay silent.
  failed_ = true;
  ShowWriteFailure(screen_);
}

bool OutputJob::StopRequested() {
  if (!screen_.KeyAvailable()) return false;
  if (key::Char(screen_.ReadKey()) != kEscape) return false;
  return AskStop(screen_);
}

bool OutputJob::Finish() {
  if (!started_) return true;
  // Cleared first, so the destructor does not end the printer's job a second time.
  started_ = false;
  if (target_ == OutputTarget::kPrinter) {
    platform::PrinterPort* port = Port();
    if (port != nullptr && port->EndJob() != 0) {
      ShowPrinterJobFailure(screen_, printer_.driver.port);
      return false;
    }
    return !failed_;
  }
  // Buffered bytes may fail only now, so the flush must be checked before the file may replace the
  // old one.
  if (!failed_ && !writer_->Flush().ok()) NoteWriteFailure();
  writer_.reset();
  if (failed_) {
    file_->Abandon();
    file_.reset();
    return false;
  }
  const Status committed = file_->Commit();
  file_.reset();
  if (!committed.ok()) {
    failed_ = true;
    ShowWriteFailure(screen_);
    return false;
  }
  return true;
}

}  // namespace bvx
