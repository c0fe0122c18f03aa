/*
 * Turns single bytes into print jobs that are appended to a file or piped into a child command.
 * The first Send() opens the target through StartJob(), later bytes collect in buffer_, Flush()
 * writes them out, and EndJob() flushes, closes and collects the child's exit status. fd_ >= 0
 * marks a running job. failed_ makes Send() drop bytes until EndJob() reports the failure and
 * clears it.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/environment.h"

extern char** environ;

namespace bvx::platform {
namespace {

constexpr size_t kBufferSize = 4096;
constexpr uint16_t kReady = (kPrinterNotBusy | kPrinterSelected) << 8;
constexpr uint16_t kNotReady = kPrinterIoError << 8;

std::vector<std::string> SplitOnBlanks(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool IsExecutable(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Whether execvp would find the program.
bool ProgramExists(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutable(program);
  const std::string path = GetEnv("PATH").value_or("/usr/bin:/bin");
  size_t start = 0;
  // The test is <= so that the empty entry after a trailing colon is tried too: for "/bin:" the
  // second round has start 5, the size, and looks in ".".
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = end > start ? path.substr(start, end - start) : ".";
    if (IsExecutable(dir + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

// write() that turns a closed pipe into EPIPE instead of a fatal SIGPIPE,
// without changing the process's signal disposition.
ssize_t WriteWithoutSigpipe(int fd, const uint8_t* data, size_t size) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // While blocked, a SIGPIPE from write() stays pending on this thread. It must be taken off with
  // sigtimedwait() before the old mask returns, or it would be delivered then.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  ssize_t written;
  do written = write(fd, data, size);
  while (written < 0 && errno == EINTR);
  const int err = errno;
  if (written < 0 && err == EPIPE) {
    const timespec none{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = err;
  return written;
}

}  // namespace

PrinterPort::PrinterPort(std::optional<std::string> setting, bool commandOutputShown)
    : commandOutputShown_(commandOutputShown) {
  // A "|" followed by nothing but blanks leaves both command_ and path_ empty, which counts as
  // unset.
  if (!setting || setting->empty()) return;
  if ((*setting)[0] == '|')
    command_ = SplitOnBlanks(setting->substr(1));
  else
    path_ = *setting;
}

PrinterPort::~PrinterPort() { EndJob(); }

bool PrinterPort::CanStart() const {
  if (!command_.empty()) return ProgramExists(command_[0]);
  if (path_.empty()) return false;
  struct stat st{};
  if (stat(path_.c_str(), &st) == 0) return !S_ISDIR(st.st_mode) && access(path_.c_str(), W_OK) == 0;
  // The file does not exist yet, so its directory must be writable and searchable for open() to
  // create it. "out.txt" checks ".", "/out.txt" checks "/" and "/tmp/out.txt" checks "/tmp".
  const size_t slash = path_.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

uint16_t PrinterPort::Status() {
  if (fd_ >= 0 || failed_) return kReady;  // a failed job drops bytes until EndJob
  return CanStart() ? kReady : kNotReady;
}

// 9000h gives 90h AND B9h = 90h, ready; 0800h gives 08h, not ready.
bool PrinterPort::Ready() { return ((Status() >> 8) & 0xB9) == 0x90; }

uint16_t PrinterPort::PrintIfReady(uint8_t byte) {
  const uint16_t status = Status();
  if (((status >> 8) & 0xB9) == 0x90) Send(byte);
  return status;
}

bool PrinterPort::StartJob() {
  failed_ = false;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  if (command_.empty()) {
    if (path_.empty()) return false;
    fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    return fd_ >= 0;
  }
  int pipeFds[2];
  // Close-on-exec keeps the write end out of the child; holding a copy itself, it would never see
  // end of file and EndJob() would wait forever. The dup2 copy on its standard input stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  // The command's messages ("request id is ...") must not land on the screen.
  if (!commandOutputShown_) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& word : command_) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's read end closed, a command that stops reading causes EPIPE in Flush()
  // instead of a full pipe that blocks.
  close(pipeFds[0]);
  if (spawned != 0) {
    close(pipeFds[1]);
    return false;
  }
  child_ = pid;
  fd_ = pipeFds[1];
  return true;
}

bool PrinterPort::Send(uint8_t byte) {
  if (failed_) return false;
  if (fd_ < 0 && !StartJob()) {
    failed_ = true;
    return false;
  }
  buffer_.push_back(byte);
  // 4095 bytes stay buffered; the 4096th triggers the write.
  return buffer_.size() < kBufferSize || Flush();
}

bool PrinterPort::Flush() {
  size_t done = 0;
  while (!failed_ && done < buffer_.size()) {
    const ssize_t written = WriteWithoutSigpipe(fd_, buffer_.data() + done, buffer_.size() - done);
    // write() may take only part, so the loop goes on from done. A result of 0 counts as failure,
    // or the loop could spin.
    if (written <= 0)
      failed_ = true;
    else
      done += static_cast<size_t>(written);
  }
  buffer_.clear();
  return !failed_;
}

int PrinterPort::EndJob() {
  // Covers a start that failed, too: fd_ is still -1, but failed_ makes this return -1 once.
  if (fd_ < 0) {
    const bool failed = failed_;
    failed_ = false;
    return failed ? -1 : 0;
  }
  Flush();
  // The pipe must be closed before waitpid(): a command that reads until end of file would
  // otherwise never finish.
  if (close(fd_) != 0) failed_ = true;
  fd_ = -1;
  if (child_ > 0) {
    int status = 0;
    pid_t waited;
    do waited = waitpid(child_, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != child_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed_ = true;
    child_ = -1;
  }
  const bool failed = failed_;
  failed_ = false;
  return failed ? -1 : 0;
}

PrinterPorts::PrinterPorts(std::optional<std::string> lpt1, std::optional<std::string> lpt2,
                           std::optional<std::string> lpt3, bool commandOutputShown)
    : ports_{PrinterPort(std::move(lpt1), commandOutputShown), PrinterPort(std::move(lpt2), commandOutputShown),
             PrinterPort(std::move(lpt3), commandOutputShown)} {}

PrinterPorts PrinterPorts::FromEnvironment(bool commandOutputShown) {
  // Ports can be neither copied nor moved; this return works because C++17 builds the object
  // directly in the caller's storage.
  return PrinterPorts(GetEnv("BVX_LPT1"), GetEnv("BVX_LPT2"), GetEnv("BVX_LPT3"), commandOutputShown);
}

PrinterPort* PrinterPorts::Port(int number) {
  return number >= 0 && number < 3 ? &ports_[static_cast<size_t>(number)] : nullptr;
}

}  // namespace bvx::platform
