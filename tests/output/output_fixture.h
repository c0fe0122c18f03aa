// The query over a database built from sample documents, with the marker
// printer description and LPT1 appending to a file on the test drive, run
// until its key script runs out (OutputRun), or the reports called on an
// opened query state (ReportRun); for the tests of the output menu, its
// reports and document output.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/list_reports.h"
#include "query/query_start.h"
#include "query/query_state.h"
#include "support/marker_driver.h"
#include "support/query_fixture.h"
#include "support/sample_database.h"

namespace bvx::test {

struct OutputRun {
  OutputRun(const std::string& script, const std::vector<SampleDocument>& documents, int width = 80,
            int pageLength = 66, int port = 0)
      : marker(width, pageLength, port), run(script, {}, 0, 200000) {
    std::vector<uint8_t> memory(64000);
    EXPECT_TRUE(BuildSampleDatabase(*run.system.dos, "C:\\TEST", documents, memory).ok());
    run.driver = marker.driver();
    run.lpt[0] = run.system.root + "/LPT1.OUT";
  }
  // Runs until the script runs out; false when the query ended before.
  bool Go() { return !run.Run(); }

  std::string Printed() const { return ReadFile(run.system.root + "/LPT1.OUT"); }
  std::string HostFile(const std::string& name) const { return ReadFile(run.system.root + "/" + name); }
  bool Exists(const std::string& name) const { return run.system.Exists(name); }

  MarkerDriver marker;
  QueryRun run;
};

}  // namespace bvx::test

namespace bvx::test {

// The reports called directly on an opened query state: the hit list and
// the found words are set by the test.
struct ReportRun {
  // `damage` changes the database's files (host directory `root`) after
  // the query opened them (at open a damaged database is refused).
  explicit ReportRun(const std::vector<SampleDocument>& documents, int width = 80, int pageLength = 66,
                     const std::string& script = "", const std::function<void(const std::string& root)>& damage = {})
      : sys(script, {}, "", 200000), marker(width, pageLength),
        ports(sys.root + "/LPT1.OUT", std::nullopt, std::nullopt) {
    std::vector<uint8_t> memory(64000);
    EXPECT_TRUE(BuildSampleDatabase(*sys.dos, "C:\\TEST", documents, memory).ok());
    state = std::make_unique<QueryState>(sys.Scr(), *sys.system, "C:\\TEST");
    state->displayName = "TEST";
    EXPECT_TRUE(OpenQueryDatabase(*state));
    if (damage) damage(sys.root);
    output = std::make_unique<QueryOutput>(QueryOutput{Printer{marker.driver(), ports}, {}});
  }
  // The hit list: documents by number, in this order.
  void Hits(const std::vector<uint16_t>& numbers) {
    std::copy(numbers.begin(), numbers.end(), state->areas.hits);
    state->hitCount = static_cast<int32_t>(numbers.size());
  }
  std::string Printed() const { return ReadFile(sys.root + "/LPT1.OUT"); }
  std::vector<uint16_t> HitList() const {
    return std::vector<uint16_t>(state->areas.hits, state->areas.hits + state->hitCount);
  }

  TestSystem sys;
  MarkerDriver marker;
  platform::PrinterPorts ports;
  std::unique_ptr<QueryState> state;
  std::unique_ptr<QueryOutput> output;
};

}  // namespace bvx::test
