// A generated case read back through the program's own readers.
#include <gtest/gtest.h>

#include <filesystem>

#include "input/analysis_description.h"
#include "input/results_files.h"
#include "platform/posix/posix_file_system.h"
#include "platform/program_end.h"
#include "sample_case.h"

namespace qtv {
namespace {

// Writes three cases into the same folder and reads each back with the analysis readers: counts,
// time data, language, restraints, a few table entries and the extent of the results files.
TEST(SampleCaseReadbackTest, TheDescriptionReadsBackAsPlanned) {
  PosixFileSystem files;
  for (const CaseOptions& options :
       {CaseOptions{.nodeCount = 12, .dofPerNode = 3, .dt = 0.01, .duration = 1.0, .language = "E", .baseNodeCount = 2},
        CaseOptions{.nodeCount = 7, .dofPerNode = 2, .dt = 0.02, .duration = 0.5, .language = "R", .baseNodeCount = 3},
        CaseOptions{.nodeCount = 4, .dofPerNode = 1, .dt = 0.005, .duration = 0.1, .language = "e", .baseNodeCount = 1}}) {
    // Each case gives baseNodeCount explicitly, so dereferencing it here is sound.
    const std::int32_t nodes = options.nodeCount, dof = options.dofPerNode, baseNodes = *options.baseNodeCount;
    const CasePlan plan = planCase(options);
    const std::string folder = testing::TempDir() + "readback";
    // Clears the previous case so that no file from it can be read back.
    std::filesystem::remove_all(folder);
    writeSampleCase(plan, folder);

    const AnalysisDescription description = readAnalysisDescription(files, folder);
    EXPECT_EQ(description.nodeCount, nodes);
    EXPECT_EQ(description.restraintLineCount, baseNodes);
    EXPECT_EQ(description.valueLineCount, nodes - baseNodes);
    EXPECT_EQ(description.dofPerNode, dof);
    EXPECT_EQ(description.DT, plan.DT);
    EXPECT_EQ(description.TT, plan.TT);
    EXPECT_EQ(description.stepCount, plan.stepCount);
    // The expected flag comes from the plan, not from the raw option, so the lowercase "e" case is
    // checked after planCase has interpreted it.
    EXPECT_EQ(description.languageText[0], plan.romanian ? 'R' : 'E');
    for (std::int32_t node = 1; node <= nodes; ++node) {
      bool base = false;
      // A node counts as restrained when it is the base node of some column; every dof of it must
      // then carry code 1 and every dof of other nodes code 0.
      for (const Column& column : plan.columns) base = base || column.baseNode == node;
      for (std::int32_t d = 1; d <= dof; ++d)
        EXPECT_EQ(description.restraintCodeOf(node, d), base ? 1 : 0) << node << " " << d;
    }
    // groups 8 and 9 as written: a repeat and tables over several lines
    EXPECT_EQ(description.group8Table3[24], 0.0f);
    EXPECT_EQ(description.group9Table1[24], 2.5f);
    EXPECT_EQ(description.group9Table2[1], 0.5f);
    EXPECT_EQ(description.group9Table3[0], 0.05f);
    EXPECT_EQ(description.group10Ints[2], 3);

    // The results files serve the last stored step of every node and nothing beyond.
    ResultsFiles results(files, folder, nodes, dof);
    // Step 0 is stored too, so the last step index is one less than the stored count.
    const std::int64_t last = plan.storedStepCount - 1;
    for (const ResultsFile* file : {&results.displacementsAndVelocities, &results.accelerations}) {
      EXPECT_EQ(file->lastStepOf(1), last) << file->path();
      EXPECT_EQ(file->lastStepOf(nodes), last) << file->path();
      // Exactly stored steps × nodes records, with no partial record at the end.
      EXPECT_EQ(file->recordCount(), static_cast<std::uint64_t>(plan.storedStepCount) * static_cast<std::uint64_t>(nodes))
          << file->path();
    }
  }
}

}  // namespace
}  // namespace qtv
