// A few nodes far apart in a large model: `qtv peaks` against the yardsticks of such a read,
// measured in the same run.
//
//   sparse_reading_bench QTV MAKECASE FOLDER [BASELINE_QTV]
//
// The model (30,000 nodes, 3 degrees of freedom, DT 0.01, 20 s: 2,001 steps, 4.5 GB of u01.unf
// and 2.2 GB of u2.unf) is made in FOLDER once and kept.
// 1. Nodes 100, 15000 and 29999, d and a, x, y and z: qtv peaks against a reader that takes
//    each record with a pread of its own, on one thread, with the system's default advice (the
//    yardstick: it reads the chosen records' pages and nothing else), and against one cat of
//    both files; with the page cache dropped (root only) and with the files cached. Beside them
//    `qtv --version`, the start-up that every run pays.
// 2. A sweep of 1, 10, 100, 1,000, 10,000 and all nodes spread evenly over the model, d and x,
//    files cached: qtv peaks as it reads (by density), forced record by record, forced in spans,
//    and BASELINE_QTV (an earlier build) where given.
// Each figure is the median of three runs taken in turn.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "page_cache.h"
#include "process_run.h"

namespace {

using namespace qtv::bench;

constexpr int kNodes = 30000;
constexpr int kSteps = 2001;
constexpr int kRounds = 3;

// The yardstick: the records of `nodes` at every step, one pread a record, u01.unf's (96 bytes)
// then u2.unf's (48), step after step.
Measurement readRecordByRecord(const std::string& folder, const std::vector<int>& nodes) {
  const auto start = std::chrono::steady_clock::now();
  const int u01 = open((folder + "/u01.unf").c_str(), O_RDONLY);
  const int u2 = open((folder + "/u2.unf").c_str(), O_RDONLY);
  if (u01 < 0 || u2 < 0) std::exit(1);
  char record[96];
  double sum = 0;
  for (std::int64_t step = 0; step < kSteps; ++step) {
    for (const int node : nodes) {
      const std::int64_t number = step * kNodes + node - 1;
      if (pread(u01, record, 96, number * 96) != 96 || pread(u2, record, 48, number * 48) != 48) std::exit(1);
      sum += record[0];
    }
  }
  close(u01);
  close(u2);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (sum == 0.5) std::cout << "";  // keeps the reads
  return {elapsed.count(), 0, 0, 0};
}

// The median of each action over `kRounds` rounds taken in turn, `prepare` before each run.
std::vector<double> medians(const std::function<void()>& prepare, const std::vector<std::function<Measurement()>>& actions) {
  std::vector<std::vector<double>> seconds(actions.size());
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
      prepare();
      seconds[i].push_back(actions[i]().seconds);
    }
  }
  std::vector<double> result;
  for (auto& taken : seconds) {
    std::sort(taken.begin(), taken.end());
    result.push_back(taken[taken.size() / 2]);
  }
  return result;
}

std::string joined(const std::vector<int>& nodes) {
  std::string text;
  for (const int node : nodes) text += (text.empty() ? "" : ",") + std::to_string(node);
  return text;
}

// `count` nodes spread evenly over the model, none a restrained base node (every sixth from
// node 1).
std::vector<int> spread(int count) {
  std::vector<int> nodes;
  for (int i = 0; i < count; ++i) {
    const int node = count == 1 ? kNodes / 2 : 1 + static_cast<int>(static_cast<std::int64_t>(i) * (kNodes - 1) / (count - 1));
    nodes.push_back(node % 6 == 1 ? node + 1 : node);
  }
  return nodes;
}

// `qtv peaks` with QTV_READING set to `reading` ("" reads by density).
Measurement peaks(const std::string& qtv, const std::vector<std::string>& options, const std::string& reading) {
  std::vector<std::string> arguments{qtv, "peaks"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return runQuietly(arguments, {{"QTV_READING=" + reading}, "/dev/null", false});
}

std::string seconds(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(3) << value << " s";
  return text.str();
}

std::string times(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << value << " x";
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: sparse_reading_bench QTV MAKECASE FOLDER [BASELINE_QTV]\n";
    return 2;
  }
  const std::string qtv = argv[1], makecase = argv[2], folder = argv[3];
  const std::string baseline = argc > 4 ? argv[4] : "";
  std::cout << std::unitbuf;  // each figure as it is taken
  if (!std::filesystem::exists(folder + "/u2.unf")) {
    std::cout << "making the 30,000-node model in " << folder << " (8.6 GB)\n";
    runQuietly({makecase, "--nodes", std::to_string(kNodes), "--dof", "3", "--dt", "0.01", "--duration", "20", "--out", folder});
  }
  const std::vector<int> far = {100, 15000, 29999};
  const std::vector<std::string> farPeaks{folder, "--nodes", joined(far), "-q", "d,a", "-d", "x,y,z"};
  const auto cached = [&] {
    readWholeFile(folder + "/u01.unf");
    readWholeFile(folder + "/u2.unf");
  };
  const auto nothing = [] {};

  std::cout << "Nodes 100, 15000, 29999 x d,a x x,y,z (medians of " << kRounds << ")\n";
  const std::vector<std::function<Measurement()>> farActions{
      [&] { return readRecordByRecord(folder, far); }, [&] { return peaks(qtv, farPeaks, ""); },
      [&] { return runQuietly({"/bin/cat", folder + "/u01.unf", folder + "/u2.unf"}, kTimeOnly); },
      [&] { return runQuietly({qtv, "--version"}, kTimeOnly); }};
  const auto report = [](const char* state, const std::vector<double>& taken) {
    std::cout << "  " << state << ": record by record " << seconds(taken[0]) << ", qtv peaks " << seconds(taken[1])
              << ", cat " << seconds(taken[2]) << ", qtv --version " << seconds(taken[3]) << "\n"
              << "    qtv peaks / record by record " << times(taken[1] / taken[0]) << ", / cat "
              << times(taken[1] / taken[2]) << ", / (record by record + start-up) "
              << times(taken[1] / (taken[0] + taken[3])) << "\n";
  };
  if (dropPageCache()) {
    report("caches dropped", medians([] { dropPageCache(); }, farActions));
  } else {
    std::cout << "  caches dropped: skipped (needs root)\n";
  }
  cached();
  report("files cached", medians(nothing, farActions));

  std::cout << "Nodes spread evenly, d and x, files cached (medians of " << kRounds << ")\n";
  for (const int count : {1, 10, 100, 1000, 10000, kNodes}) {
    const std::string nodes = count == kNodes ? "all" : joined(spread(count));
    const std::vector<std::string> options{folder, "--nodes", nodes, "-q", "d", "-d", "x"};
    std::vector<std::function<Measurement()>> actions{[&] { return peaks(qtv, options, ""); },
                                                      [&] { return peaks(qtv, options, "sparse"); },
                                                      [&] { return peaks(qtv, options, "dense"); }};
    if (!baseline.empty()) actions.push_back([&] { return peaks(baseline, options, ""); });
    const std::vector<double> taken = medians(nothing, actions);
    std::cout << "  " << std::setw(5) << count << " nodes: by density " << seconds(taken[0]) << ", sparse "
              << seconds(taken[1]) << ", dense " << seconds(taken[2]);
    if (!baseline.empty()) std::cout << ", before " << seconds(taken[3]);
    std::cout << "; by density / the faster forced " << times(taken[0] / std::min(taken[1], taken[2]));
    if (!baseline.empty()) std::cout << ", / before " << times(taken[0] / taken[3]);
    std::cout << "\n";
  }
}
