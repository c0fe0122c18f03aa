// The query over a database built from sample documents, with the marker
// printer description and LPT1 appending to a file on the test drive, run
// until its key script runs out; for the tests of the output menu, its
// reports and document output.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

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
  std::string Message() const { return run.Trimmed(22, 13); }

  MarkerDriver marker;
  QueryRun run;
};

}  // namespace bvx::test
