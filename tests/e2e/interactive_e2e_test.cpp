// The built qtv run interactively on a machine without a display and without a terminal:
// everything is asked and answered on the standard streams.
#include <gtest/gtest.h>

#include "process.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::CaseShape;
using test::runProgram;
using test::WorkDirectoryFixture;

TEST(InteractiveEndToEnd, FolderTypedOnStandardInputThenNoDialogCanBeShown) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  // The first answer names a folder that does not exist, so the question comes again. The second
  // names the case, after which the program tries to open its window and, without a display, still
  // ends with status 0. Each message follows the prompt on the same output line.
  const auto result = runProgram({QTV_PROGRAM}, work.path() + "/nowhere\n" + work.path() + "\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardOutput,
            " Input Working Directory: Directory doesn't exist\n"
            " Input Working Directory:Error: Dialog not opened\n");
  EXPECT_NE(result.standardError.find("'qtv extract WORKDIR --nodes LIST' runs without a window"), std::string::npos)
      << result.standardError;
  // Counting newlines proves the hint about running without a window is the only line on standard
  // error.
  EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1) << result.standardError;
}

TEST(InteractiveEndToEnd, FolderWithoutTheRequiredFilesThenCancel) {
  WorkDirectoryFixture empty;
  // The answer "c" cancels at the retry question, which ends quietly with status 0. The question's
  // own prompt is the last output, with no newline after it.
  const auto result = runProgram({QTV_PROGRAM}, empty.path() + "\nc\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardOutput,
            " Input Working Directory:[QTV Message]\n"
            " Not all the needed files exist in this directory.\n"
            " Retry for another Browse.\n"
            "Retry or Cancel? [r/c]: ");
  EXPECT_EQ(result.standardError, "");
}

TEST(InteractiveEndToEnd, RetryAsksForTheFolderAgainAndTheEndOfInputIsAnError) {
  WorkDirectoryFixture empty;
  // The answer "r" brings back the folder question. The input then runs out, which is an error
  // with status 1 and one line naming standard input.
  const auto result = runProgram({QTV_PROGRAM}, empty.path() + "\nr\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardOutput,
            " Input Working Directory:[QTV Message]\n"
            " Not all the needed files exist in this directory.\n"
            " Retry for another Browse.\n"
            "Retry or Cancel? [r/c]:  Input Working Directory:");
  EXPECT_EQ(result.standardError, "qtv: standard input: the input ended while the work directory was asked for\n");
}

}  // namespace
}  // namespace qtv
