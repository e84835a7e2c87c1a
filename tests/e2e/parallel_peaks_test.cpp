// Many work directories spread over jobs with GNU parallel, one `qtv peaks --json` each, merged
// afterwards: the merged rows are those of one run over all the directories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "process.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::runProgram;
using test::TemporaryDirectory;

// The program as the shell would find it on PATH; empty when it is not there.
std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path == nullptr ? "" : path;
  while (!folders.empty()) {
    const auto colon = folders.find(':');
    const auto candidate = std::filesystem::path(folders.substr(0, colon)) / program;
    if (std::filesystem::exists(candidate)) return candidate.string();
    folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
  }
  return {};
}

TEST(ParallelPeaks, JobsPerDirectoryMergeIntoTheTableOfAll) {
  TemporaryDirectory root;
  std::vector<std::string> directories;
  for (int i = 0; i < 20; ++i) {
    // Ground motions of different lengths, so every directory has figures of its own.
    directories.push_back(root.file("run" + std::to_string(i)));
    const auto made = runProgram({QTV_MAKECASE, "--nodes", "6", "--dof", "2", "--dt", "0.01", "--duration",
                                  std::to_string(1 + i / 10.0), "--out", directories.back()});
    ASSERT_EQ(made.status, 0) << made.standardError;
  }
  const std::vector<std::string> choice{"--nodes", "2-4", "--quantities", "d,a", "--directions", "x,y", "--json"};

  const std::string parallel = onPath("parallel");
  ASSERT_FALSE(parallel.empty()) << "GNU parallel is not installed (scripts/setup.sh installs it)";
  std::vector<std::string> jobs{parallel, "--will-cite", "-j", "4", QTV_PROGRAM, "peaks", "{}"};
  jobs.insert(jobs.end(), choice.begin(), choice.end());
  jobs.insert(jobs.end(), {">", "{}/peaks.json", ":::"});
  jobs.insert(jobs.end(), directories.begin(), directories.end());
  const auto spread = runProgram(jobs);
  ASSERT_EQ(spread.status, 0) << spread.standardError;

  nlohmann::json merged = nlohmann::json::array();
  for (const auto& directory : directories) {
    const auto rows = nlohmann::json::parse(test::readTextFile(directory + "/peaks.json"));
    merged.insert(merged.end(), rows.begin(), rows.end());
  }
  std::vector<std::string> all{QTV_PROGRAM, "peaks"};
  all.insert(all.end(), directories.begin(), directories.end());
  all.insert(all.end(), choice.begin(), choice.end());
  const auto together = runProgram(all);
  ASSERT_EQ(together.status, 0) << together.standardError;
  const auto expected = nlohmann::json::parse(together.standardOutput);

  ASSERT_EQ(merged.size(), 20u * 3 * 2 * 2);
  EXPECT_EQ(merged, expected);
  // The longest motion lasts 2.9 s: 291 steps.
  EXPECT_EQ(merged.back()["directory"], directories.back());
  EXPECT_EQ(merged.back()["steps"], 291);
  EXPECT_NE(merged[0]["max"], merged[12 * 19]["max"]);  // node 2, displacement x, first and last run
}

}  // namespace
}  // namespace qtv
