// The window module as a script meets it: the commands that draw nothing start without loading
// Qt, the ones that draw load the module beside qtv, and a module that cannot be loaded is said
// in one line naming its file, with status 1, while the other commands go on working.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::CaseShape;
using test::ProcessResult;
using test::runProgram;
using test::TemporaryDirectory;
using test::WorkDirectoryFixture;

// The run of `arguments` with the dynamic loader naming every library it loads on standard
// error.
ProcessResult runNamingLibraries(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& input = "") {
  std::vector<std::string> command{program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runProgram(command, input, {"LD_DEBUG=libs"});
}

bool loadedQt(const ProcessResult& result) { return result.standardError.find("libQt6") != std::string::npos; }

// A folder holding a copy of qtv and, when given, `module` as its window module.
class ProgramCopy : public TemporaryDirectory {
 public:
  explicit ProgramCopy(const std::string& module = "") {
    std::filesystem::copy_file(QTV_PROGRAM, program());
    if (!module.empty()) std::filesystem::copy_file(module, modulePath());
  }
  std::string program() const { return path() + "/qtv"; }
  std::string modulePath() const { return path() + "/" + QTV_WINDOW_MODULE; }
};

std::vector<std::vector<std::string>> headlessCommands(const std::string& work) {
  return {{"--version"},
          {"--help"},
          {"info", work},
          {"extract", work, "--nodes", "2"},
          {"extract", work, "--nodes", "2", "--format", "csv"},
          {"peaks", work, "--nodes", "2"},
          {"peaks", "--follow", work, "--nodes", "2"}};
}

TEST(WindowModuleEndToEnd, RunsThatDrawNothingLoadNoQt) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  for (const auto& arguments : headlessCommands(work.path())) {
    const auto result = runNamingLibraries(QTV_PROGRAM, arguments);
    EXPECT_EQ(result.status, 0) << arguments[0] << result.standardError;
    EXPECT_FALSE(loadedQt(result)) << arguments[0];
  }
  // Without a window system the interactive run asks on the console, without Qt too.
  const auto interactive = runNamingLibraries(QTV_PROGRAM, {}, work.path() + "\n");
  EXPECT_EQ(interactive.status, 0) << interactive.standardError;
  EXPECT_FALSE(loadedQt(interactive));
  // The same watch sees Qt come in with the module when a command draws.
  const auto plot = runNamingLibraries(QTV_PROGRAM, {"plot", work.path(), "--nodes", "2", "--size", "200x150", "-o",
                                                     work.file("plot.png")});
  EXPECT_EQ(plot.status, 0);
  EXPECT_TRUE(loadedQt(plot));
  EXPECT_EQ(work.readText("plot.png").substr(0, 4), "\x89PNG");
}

// The message of a module that cannot be loaded, for a module at `path` and the loader's reason.
std::string refusal(const std::string& path, const std::string& reason) {
  return "qtv: " + path + ": cannot load the window module: " + reason + "\n";
}

TEST(WindowModuleEndToEnd, AModuleThatCannotBeLoadedIsSaidInOneLineAndTheRestWorks) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  struct Case {
    std::string name;
    std::string module;  // copied beside qtv; none when empty
    std::string reason;  // empty: the loader's own words, whatever they are
  };
  const std::string notALibrary = work.file("not-a-library.so");
  work.writeText("not-a-library.so", "a picture of a library\n");
  const Case cases[] = {
      {"missing", "", "cannot open shared object file: No such file or directory"},
      {"not a library", notALibrary, ""},
      {"without the entry point", QTV_ENTRYLESS_MODULE, "undefined symbol: qtvWindowModule"},
      {"of another version", QTV_FOREIGN_MODULE,
       std::string("it is of qtv 0.0.0, this program is qtv ") + QTV_EXPECTED_VERSION},
  };
  for (const Case& c : cases) {
    const ProgramCopy copy(c.module);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"plot", work.path(), "--nodes", "2", "-o", work.file("plot.png")},
          std::vector<std::string>{"view", work.path(), "--nodes", "2"}}) {
      std::vector<std::string> command{copy.program()};
      command.insert(command.end(), arguments.begin(), arguments.end());
      const auto result = runProgram(command, "", {"QT_QPA_PLATFORM=offscreen"});
      EXPECT_EQ(result.status, 1) << c.name << ", " << arguments[0];
      if (c.reason.empty()) {
        const std::string start = "qtv: " + copy.modulePath() + ": cannot load the window module: ";
        EXPECT_EQ(result.standardError.rfind(start, 0), 0u) << c.name << ": " << result.standardError;
        EXPECT_GT(result.standardError.size(), start.size() + 1) << c.name;
        EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1) << c.name;
      } else {
        EXPECT_EQ(result.standardError, refusal(copy.modulePath(), c.reason)) << c.name << ", " << arguments[0];
      }
      EXPECT_EQ(result.standardOutput, "") << c.name;
    }
    EXPECT_FALSE(work.exists("plot.png")) << c.name;
    for (const auto& arguments : headlessCommands(work.path())) {
      std::vector<std::string> command{copy.program()};
      command.insert(command.end(), arguments.begin(), arguments.end());
      EXPECT_EQ(runProgram(command).status, 0) << c.name << ", " << arguments[0];
    }
  }
}

// With a window system named but no module to draw it, the interactive run says so and goes on
// as it does without a display.
TEST(WindowModuleEndToEnd, WithoutTheModuleTheInteractiveRunGoesOnWithoutWindows) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  const ProgramCopy copy;
  const auto result = runProgram({copy.program()}, work.path() + "\n", {"QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardOutput, " Input Working Directory:Error: Dialog not opened\n");
  const std::string line =
      refusal(copy.modulePath(), "cannot open shared object file: No such file or directory");
  EXPECT_EQ(result.standardError.substr(0, line.size()), line);
  EXPECT_NE(result.standardError.find("'qtv extract WORKDIR --nodes LIST' runs without a window", line.size()),
            std::string::npos)
      << result.standardError;
  EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 2) << result.standardError;
}

}  // namespace
}  // namespace qtv
