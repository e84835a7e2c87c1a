// Start-up benchmark: `qtv --version` and `qtv info` on a small case against the floor of a
// C++ program that links only the C++ runtime (startup_hello), measured in the same run,
// optionally with a baseline qtv (an earlier build) beside them. Scripts run qtv over hundreds
// of analyses, so what a run costs before it does anything counts. The runs are taken in turn,
// round after round, so that whatever else the machine does falls on all of them alike; each
// figure is the median of its rounds (and the 90th percentile beside it), each ratio the
// median's to the floor's. Besides, the shared libraries each run maps, as the dynamic loader
// tells them (LD_DEBUG).
//
//   startup_bench HELLO QTV MAKECASE FOLDER [BASELINE_QTV]
//
// The case (12 nodes, 3 degrees of freedom, 201 steps) is made in FOLDER once and reused.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "process_run.h"

namespace {

using namespace qtv::bench;

constexpr int kRounds = 301;

// The wall seconds of a run of `arguments`, from the start of the process to its end.
double run(const std::vector<std::string>& arguments) {
  return runQuietly(arguments, kTimeOnly).seconds;
}

// The shared libraries a run maps, as the dynamic loader reports them.
int librariesLoaded(const std::vector<std::string>& arguments, const std::string& folder) {
  const std::string report = folder + "/loader.txt";
  runQuietly(arguments, {{"LD_DEBUG=libs"}, report, false});
  std::ifstream lines(report);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("calling init: ") != std::string::npos) ++count;
  }
  return count;
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

struct Subject {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::cerr << "usage: startup_bench HELLO QTV MAKECASE FOLDER [BASELINE_QTV]\n";
    return 2;
  }
  const std::string hello = argv[1], qtv = argv[2], makecase = argv[3], folder = argv[4];
  const std::string work = folder + "/case";
  std::filesystem::create_directories(folder);
  if (!std::filesystem::exists(work + "/u2.unf")) {
    run({makecase, "--nodes", "12", "--dof", "3", "--dt", "0.01", "--duration", "2", "--out", work});
  }
  std::vector<Subject> subjects{{"hello (C++ runtime only)", {hello}, {}},
                                {"qtv --version", {qtv, "--version"}, {}},
                                {"qtv info", {qtv, "info", work}, {}}};
  if (argc == 6) {
    subjects.push_back({"baseline --version", {argv[5], "--version"}, {}});
    subjects.push_back({"baseline info", {argv[5], "info", work}, {}});
  }
  // One round unmeasured: the files in the page cache, as a script's hundredth run finds them.
  for (auto& subject : subjects) run(subject.arguments);
  for (int round = 0; round < kRounds; ++round) {
    for (auto& subject : subjects) subject.seconds.push_back(run(subject.arguments));
  }

  const double floor = quantile(subjects.front().seconds, 0.5);
  std::printf("start-up, %d rounds taken in turn\n", kRounds);
  std::printf("%-26s %10s %10s %8s %10s\n", "run", "median ms", "p90 ms", "x hello", "libraries");
  for (const auto& subject : subjects) {
    const double median = quantile(subject.seconds, 0.5);
    std::printf("%-26s %10.3f %10.3f %8.2f %10d\n", subject.name.c_str(), median * 1e3,
                quantile(subject.seconds, 0.9) * 1e3, median / floor, librariesLoaded(subject.arguments, folder));
  }
  return 0;
}
