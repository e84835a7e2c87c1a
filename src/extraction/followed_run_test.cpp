#include "extraction/followed_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "extraction/node_sink.h"
#include "machine_file_system.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

// Records the steps it is handed and the first word each brings (displacement, else acceleration).
struct StepLog final : NodeSink {
  void takeStep(const NodeStep& step) override {
    steps.push_back(step.stepIndex);
    words.push_back(step.u01Words.empty() ? step.acceleration(0) : step.displacement(0));
  }
  std::vector<std::int64_t> steps;
  std::vector<float> words;
};

// A work directory whose results are written by the test, piece by piece, with the words of a
// whole case written beforehand; its passes read by density, in spans or record by record, as
// the parameter (QTV_READING) says.
class FollowedRunTest : public testing::TestWithParam<const char*> {
 public:
  void SetUp() override {
    setReading(GetParam());
    complete.writeCase(shape);
    growing.writeText("comdin.dat", complete.readText("comdin.dat"));
    u01 = complete.readText("u01.unf");
    u2 = complete.readText("u2.unf");
    growing.writeText("u01.unf", "");
    growing.writeText("u2.unf", "");
  }
  void TearDown() override { setReading(""); }
  // QTV_READING set to `reading`; "" reads by density.
  static void setReading(const char* reading) {
#ifdef _WIN32
    _putenv_s("QTV_READING", reading);
#else
    setenv("QTV_READING", reading, 1);
#endif
  }
  void append(const std::string& name, const std::string& bytes) {
    std::ofstream out(growing.file(name), std::ios::binary | std::ios::app);
    out << bytes;
  }
  FollowedRun followed(StepLog& log, Quantity quantity = Quantity::Displacement) {
    RunParameters parameters;
    parameters.selectedCount = 1;
    parameters.selectedNodes = {2};
    parameters.tStart = 0;
    parameters.tEnd = 0.5f;
    parameters.stepFrequency = 1;
    (quantity == Quantity::Displacement ? parameters.wantDisplacement : parameters.wantAcceleration) = true;
    parameters.wantDirection[0] = true;
    AnalysisDescription description;
    description.nodeCount = shape.nodeCount;
    description.dofPerNode = shape.dofPerNode;
    description.DT = 0.1f;
    const ExtractionPlan plan(description, parameters);
    return FollowedRun(files, growing.path(), plan, shape.stepCount, 0.1f, {{2, &log}}, [this] { return now; });
  }

  test::CaseShape shape;  // 3 nodes, 3 dof, 6 steps
  test::WorkDirectoryFixture complete, growing;
  std::string u01, u2;
  test::MachineFileSystem files;
  double now = 0;
  const std::size_t u01Step = 3 * 96, u2Step = 3 * 48;
};

TEST_P(FollowedRunTest, UsesAStepOnlyOnceEveryFileReadHoldsAllOfIt) {
  StepLog log;
  FollowedRun run = followed(log);
  EXPECT_EQ(run.update().stepsHeld, 0);
  // Step 0 whole, step 1 up to the middle of node 2's record.
  append("u01.unf", u01.substr(0, u01Step + 96 + 40));
  FollowStatus status = run.update();
  EXPECT_EQ(status.stepsHeld, 1);
  EXPECT_EQ(log.steps, (std::vector<std::int64_t>{0}));
  // The rest of step 1, then steps 2 to 5, the last in two pieces.
  append("u01.unf", u01.substr(u01Step + 96 + 40, u01Step - 96 - 40));
  EXPECT_EQ(run.update().stepsHeld, 2);
  append("u01.unf", u01.substr(2 * u01Step, 3 * u01Step + 7));
  EXPECT_EQ(run.update().stepsHeld, 5);
  append("u01.unf", u01.substr(5 * u01Step + 7));
  now = 2;
  status = run.update();
  EXPECT_EQ(status.stepsHeld, 6);
  EXPECT_TRUE(status.complete);
  EXPECT_EQ(log.steps, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
  for (std::size_t s = 0; s < 6; ++s) EXPECT_EQ(log.words[s], test::knownValue(1, 2, static_cast<std::int64_t>(s), 0, 3));
  // Node 2's record of every step read, and no byte read twice: a read of several steps takes
  // the bytes between them too, but never more than the file holds.
  EXPECT_GE(status.bytesRead, 6 * 96u);
  EXPECT_LE(status.bytesRead, u01.size());
}

TEST_P(FollowedRunTest, WaitsForTheSlowerFileOfAnAccelerationRun) {
  StepLog log;
  FollowedRun run = followed(log, Quantity::Acceleration);
  append("u2.unf", u2.substr(0, 2 * u2Step - 1));
  EXPECT_EQ(run.update().stepsHeld, 1);
  EXPECT_EQ(log.steps.size(), 1u);
}

struct RestartCase {
  const char* name;
  std::function<void(FollowedRunTest&)> change;
  std::string said;
};

TEST_P(FollowedRunTest, SaysWhyTheRunStartedOver) {
  const RestartCase cases[] = {
      {"truncated", [](FollowedRunTest& t) { std::filesystem::resize_file(t.growing.file("u01.unf"), 10); },
       "u01.unf shrank from 576 to 10 bytes"},
#ifndef _WIN32  // Windows keeps the name of a file deleted while the run holds it open until it is closed
      {"removed", [](FollowedRunTest& t) { std::filesystem::remove(t.growing.file("u01.unf")); }, "u01.unf was removed"},
#endif
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(c.name);
    growing.writeText("u01.unf", u01.substr(0, 2 * u01Step));
    StepLog log;
    FollowedRun run = followed(log);
    EXPECT_EQ(run.update().stepsHeld, 2);
    c.change(*this);
    EXPECT_EQ(run.update().restart, c.said);
  }
}

INSTANTIATE_TEST_SUITE_P(Readings, FollowedRunTest, testing::Values("", "dense", "sparse"),
                         [](const auto& reading) { return *reading.param == '\0' ? std::string("ByDensity") : std::string(reading.param); });

}  // namespace
}  // namespace qtv
