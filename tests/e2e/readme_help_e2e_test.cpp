// The help the README shows is the help the built program prints.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_qtv.h"

namespace qtv::test {
namespace {

// A help excerpt of the README: an indented block whose first line is "$ bin/qtv ... --help".
struct HelpExcerpt {
  std::vector<std::string> arguments;
  std::string text;
};

// Lines without their trailing blanks, and without the empty lines at the end.
std::string withoutTrailingBlanks(const std::string& text) {
  std::istringstream in(text);
  std::string result;
  for (std::string line; std::getline(in, line);) {
    result += line.substr(0, line.find_last_not_of(' ') + 1) + '\n';
  }
  while (result.size() >= 2 && result.ends_with("\n\n")) result.pop_back();
  return result;
}

std::vector<HelpExcerpt> helpExcerpts(const std::string& readme) {
  std::vector<std::string> lines;
  std::istringstream in(readme);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<HelpExcerpt> excerpts;
  const std::string prompt = "    $ bin/qtv";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with(prompt) || !lines[i].ends_with(" --help")) continue;
    HelpExcerpt excerpt;
    std::istringstream words(lines[i].substr(prompt.size()));
    for (std::string word; words >> word;) excerpt.arguments.push_back(word);
    // The block goes on over empty lines, up to the first line that is not indented.
    for (++i; i < lines.size() && (lines[i].empty() || lines[i].starts_with("    ")); ++i) {
      excerpt.text += (lines[i].empty() ? "" : lines[i].substr(4)) + '\n';
    }
    excerpt.text = withoutTrailingBlanks(excerpt.text);
    excerpts.push_back(excerpt);
  }
  return excerpts;
}

TEST(ReadmeHelp, EveryExcerptIsTheProgramsHelp) {
  std::ifstream file(QTV_README);
  ASSERT_TRUE(file) << QTV_README;
  std::ostringstream readme;
  readme << file.rdbuf();
  std::set<std::string> shown;
  for (const HelpExcerpt& excerpt : helpExcerpts(readme.str())) {
    std::string command;
    for (const std::string& word : excerpt.arguments) command += (command.empty() ? "" : " ") + word;
    shown.insert(command);
    const ProcessResult help = runQtv(excerpt.arguments);
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(excerpt.text, withoutTrailingBlanks(help.standardOutput)) << "README.md: qtv " << command;
  }
  // The program's own help and that of each command without a window are shown.
  EXPECT_EQ(shown, (std::set<std::string>{"--help", "extract --help", "info --help", "peaks --help"}));
}

}  // namespace
}  // namespace qtv::test
