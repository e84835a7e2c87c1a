#include "input/results_extent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine_file_system.h"
#include "temporary_directory.h"

namespace qtv {
namespace {

// Five nodes with two degrees of freedom: a step of u01.unf is 5 records of 64 bytes, of
// u2.unf 5 records of 32 bytes. Its step count is not what a run reads (the time window is).
AnalysisDescription fiveNodes() {
  AnalysisDescription description;
  description.nodeCount = 5;
  description.dofPerNode = 2;
  description.stepCount = 7;
  return description;
}

TEST(ResultsExtent, MeasuresEachFileInWholeSteps) {
  test::MachineFileSystem files;
  const test::TemporaryDirectory work;
  const struct {
    std::size_t u01Bytes, u2Bytes;
    std::string u01, u2;
    bool u01Complete, u2Complete;
  } cases[] = {
      {3200, 1600, "u01.unf holds 10 of 10 steps", "u2.unf holds 10 of 10 steps", true, true},
      {3200 + 320, 1600, "u01.unf holds 11 of 10 steps", "u2.unf holds 10 of 10 steps", true, true},
      {3 * 320 + 100, 1599, "u01.unf holds 3 of 10 steps", "u2.unf holds 9 of 10 steps", false, false},
      {0, 0, "u01.unf holds 0 of 10 steps", "u2.unf holds 0 of 10 steps", false, false},
  };
  for (const auto& c : cases) {
    test::writeTextFile(work.file("u01.unf"), std::string(c.u01Bytes, '\0'));
    test::writeTextFile(work.file("u2.unf"), std::string(c.u2Bytes, '\0'));
    const auto extents = measureResultsFiles(files, work.path(), fiveNodes(), 10);
    ASSERT_EQ(extents.size(), 2u);
    EXPECT_EQ(extents[0].summary(), c.u01);
    EXPECT_EQ(extents[1].summary(), c.u2);
    EXPECT_EQ(extents[0].complete(), c.u01Complete) << c.u01;
    EXPECT_EQ(extents[1].complete(), c.u2Complete) << c.u2;
    EXPECT_EQ(extents[0].size, c.u01Bytes);
  }
}

TEST(ResultsExtent, MissingOrUnmeasurableFilesAreSaidSo) {
  test::MachineFileSystem files;
  const test::TemporaryDirectory work;
  std::filesystem::create_directory(work.file("u2.unf"));
  const auto extents = measureResultsFiles(files, work.path(), fiveNodes(), 10);
  EXPECT_EQ(extents[0].summary(), "u01.unf missing");
  EXPECT_EQ(extents[1].summary(), "u2.unf not a regular file");
  EXPECT_FALSE(extents[0].complete());
  EXPECT_FALSE(extents[1].complete());

  // Without nodes a step has no bytes: any file holds every step; a negative count is none.
  AnalysisDescription empty = fiveNodes();
  empty.nodeCount = 0;
  test::writeTextFile(work.file("u01.unf"), "");
  EXPECT_EQ(measureResultsFiles(files, work.path(), empty, -4)[0].summary(), "u01.unf holds 0 of 0 steps");
  EXPECT_TRUE(measureResultsFiles(files, work.path(), empty, -4)[0].complete());
}

}  // namespace
}  // namespace qtv
