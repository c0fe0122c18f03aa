// Adding a generated corpus into a new database through the real program,
// driven by a key script (main menu, function 2, a new database, every file
// marked, a comment): the whole run as a user starts it, from reading the
// files to the order files. Reports the time per run and MB/s of source
// text. The program is found beside the benchmark's build directory
// (../BELVOX.EXE) or named by BVX_BINARY.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "corpus_generator.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

std::string Program() {
  if (const char* binary = std::getenv("BVX_BINARY")) return binary;
  return (BuildDir() / "BELVOX.EXE").string();
}

// A directory with `documents` generated texts and the printer driver.
struct Corpus {
  fs::path dir;
  int64_t bytes = 0;
};

Corpus MakeCorpus(int documents) {
  Corpus corpus;
  corpus.dir = fs::temp_directory_path() / ("bvx-addbench-" + std::to_string(getpid()) + "-" + std::to_string(documents));
  fs::remove_all(corpus.dir);
  fs::create_directories(corpus.dir);
  const bvx::bench::CorpusGenerator generator;
  for (int i = 0; i < documents; ++i) {
    const std::string text = generator.Document(static_cast<uint32_t>(i));
    std::ofstream(corpus.dir / ("D" + std::to_string(i) + ".TXT"), std::ios::binary) << text;
    corpus.bytes += static_cast<int64_t>(text.size());
  }
  const std::string prt = (BuildDir() / "make_standard_prt").string() + " '" + (corpus.dir / "STANDARD.PRT").string() + "'";
  if (std::system(prt.c_str()) != 0) corpus.bytes = -1;
  std::ofstream(corpus.dir.parent_path() / (corpus.dir.filename().string() + ".keys"))
      << "2{INS}BENCH{ENTER}{INS}{ESC}jBenchmark{ENTER}{ENTER}{ESC}";
  return corpus;
}

// One run of the program in the corpus directory; true when it built the database.
bool AddOnce(const Corpus& corpus) {
  for (const auto& entry : fs::directory_iterator(corpus.dir))
    if (entry.path().filename().string().rfind("BENCH.", 0) == 0) fs::remove(entry.path());
  const std::string keys = (corpus.dir.parent_path() / (corpus.dir.filename().string() + ".keys")).string();
  const std::string program = Program();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (chdir(corpus.dir.c_str()) != 0) _exit(127);
    setenv("BVX_KEYS", keys.c_str(), 1);
    setenv("BVX_SCREEN", "/dev/null", 1);
    unsetenv("BVX_DRIVES");
    unsetenv("BVX_NET");
    unsetenv("BVX_TEMP");
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execl(program.c_str(), "BELVOX.EXE", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(corpus.dir / "BENCH.$DN");
}

void BM_AddTextsThroughProgram(benchmark::State& state) {
  const Corpus corpus = MakeCorpus(static_cast<int>(state.range(0)));
  if (corpus.bytes < 0) {
    state.SkipWithError("make_standard_prt failed");
    return;
  }
  for (auto _ : state) {
    if (!AddOnce(corpus)) {
      state.SkipWithError("the program did not build the database");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * corpus.bytes);
  state.counters["documents"] = static_cast<double>(state.range(0));
  state.counters["MB"] = static_cast<double>(corpus.bytes) / 1e6;
  fs::remove_all(corpus.dir);
  fs::remove(corpus.dir.parent_path() / (corpus.dir.filename().string() + ".keys"));
}
BENCHMARK(BM_AddTextsThroughProgram)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

}  // namespace
