// A program in a detached tmux session (a real terminal), for the
// scenario tests that need one: started in a directory that is drive C,
// its pane read back, keys sent to it.
#pragma once

#include <string>

namespace bvx::test {

// True when tmux can be run.
bool HaveTmux();

class TmuxRun {
 public:
  // Starts `program` (a shell command line) in `dir` with BVX_DRIVES=C=dir,
  // in a window of the given size; the pane shows "BVX-ENDED" when it ends.
  TmuxRun(int columns, int rows, const std::string& dir, const std::string& program);
  ~TmuxRun();
  TmuxRun(const TmuxRun&) = delete;
  TmuxRun& operator=(const TmuxRun&) = delete;

  bool started() const { return started_; }
  // The pane once it shows `text` (or after about ten seconds).
  std::string WaitFor(const std::string& text) const;
  // Sends one key as tmux names it ("Escape", "Enter", "n").
  void Send(const std::string& key) const;

 private:
  std::string Tmux() const { return "tmux -L " + session_; }

  std::string session_;
  bool started_ = false;
};

}  // namespace bvx::test
