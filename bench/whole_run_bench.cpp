// Whole-run benchmark: `qtv extract` on a large generated case against the floor of what a run
// cannot avoid (reading both results files once, front to back in 8 MB blocks, and writing the
// same number of history bytes into the same files), measured in the same run, in several
// states of the page cache; beside it a durable floor that also makes the history durable the
// cheapest way a program can (the write-out of all files started together, each file synced and
// renamed, the folder synced once), as qtv must; optionally against a baseline qtv (an earlier
// build), each with its ratios to both floors. Each figure of these comparisons is the median
// of five rounds taken in turn; the 100,000-node run is timed once. The file system the case lies on is named first: the cost of a sync and of replacing a
// file depends on it (its journal, its discard option).
//
//   whole_run_bench QTV MAKECASE FOLDER [BASELINE_QTV]
//
// The case (200 nodes, 3 degrees of freedom, 50,001 steps: about 1.4 GB of results) is made in
// FOLDER once and reused; a 100,000-node case with few steps is made in FOLDER-100k. Dropping
// the page cache and the 256 MB memory cgroup need root; without them those parts are skipped
// and say so.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "page_cache.h"
#include "process_run.h"

namespace {

using namespace qtv::bench;
namespace fs = std::filesystem;

double cpuSecondsOfThisProcess() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Wall and CPU seconds of an action run in this process.
Measurement measure(const std::function<void()>& action) {
  const double cpu = cpuSecondsOfThisProcess();
  const auto start = std::chrono::steady_clock::now();
  action();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return {elapsed.count(), cpuSecondsOfThisProcess() - cpu, 0, 0};
}

// Writes the history bytes, `size` bytes per file, each file through a 64 KiB buffer beside its
// path and renamed over it, as qtv does. `durably` makes them durable the cheapest way a program
// can: all files written, their write-out started together, each synced, each renamed, and the
// folder synced once.
void writeHistoryBytes(const std::vector<std::pair<std::string, std::uintmax_t>>& history, bool durably) {
  static const std::string buffer = [] {
    std::string lines;
    while (lines.size() + 32 <= 65536) lines += "  0.1000000       12.50000    \r\n";
    return lines;
  }();
  std::vector<int> descriptors;
  for (const auto& [path, size] : history) {
    const int descriptor = open((path + ".floor").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::uintmax_t done = 0; done < size;) {
      const auto chunk = std::min<std::uintmax_t>(buffer.size(), size - done);
      const auto written = write(descriptor, buffer.data(), chunk);
      if (written <= 0) std::exit(1);
      done += static_cast<std::uintmax_t>(written);
    }
    descriptors.push_back(descriptor);
  }
  if (durably) {
    for (const int descriptor : descriptors) sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    for (const int descriptor : descriptors) {
      if (fdatasync(descriptor) != 0) std::exit(1);
    }
  }
  for (std::size_t i = 0; i < history.size(); ++i) {
    close(descriptors[i]);
    const std::string& path = history[i].first;
    std::rename((path + ".floor").c_str(), path.c_str());
  }
  if (durably && !history.empty()) {
    const int folder = open(fs::path(history.front().first).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || fsync(folder) != 0) std::exit(1);
    close(folder);
  }
}

// The history files a run left in a folder, with their sizes.
std::vector<std::pair<std::string, std::uintmax_t>> historyFilesIn(const std::string& folder) {
  std::vector<std::pair<std::string, std::uintmax_t>> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto extension = entry.path().extension().string();
    if (extension == ".dep" || extension == ".vit" || extension == ".faz" || extension == ".acc") {
      files.emplace_back(entry.path().string(), entry.file_size());
    }
  }
  return files;
}

// Makes files durable, as a run that ended long ago has left them.
void makeDurable(const std::vector<std::pair<std::string, std::uintmax_t>>& files) {
  for (const auto& [path, size] : files) {
    const int descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor < 0 || fdatasync(descriptor) != 0) std::exit(1);
    close(descriptor);
  }
}

void removeHistoryFiles(const std::string& folder) {
  for (const auto& [path, size] : historyFilesIn(folder)) fs::remove(path);
}

bool writeTo(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

struct Run {
  std::string name;
  std::vector<std::string> options;  // after "extract FOLDER"
};

// Rounds of every measurement of a comparison, taken in turn so that a slow spell of the machine
// falls on all of them alike; each reports its median round.
constexpr int kRounds = 5;

// The measurement of each action with the median wall time over kRounds rounds; the actions
// are run in turn within a round, each after `prepare`.
std::vector<Measurement> medians(const std::function<void()>& prepare,
                                 const std::vector<std::function<Measurement()>>& actions) {
  std::vector<std::vector<Measurement>> rounds(actions.size());
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
      prepare();
      rounds[i].push_back(actions[i]());
    }
  }
  std::vector<Measurement> result;
  for (auto& taken : rounds) {
    std::sort(taken.begin(), taken.end(),
              [](const Measurement& a, const Measurement& b) { return a.seconds < b.seconds; });
    result.push_back(taken[taken.size() / 2]);
  }
  return result;
}

// "1.23 s (x1.10), CPU 0.80 s (x1.05)": wall and CPU time, each against the floor's. On a
// shared machine the wall time also holds the waits for other processes; the CPU time does not.
std::string ratio(const Measurement& run, const Measurement& floor) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << run.seconds << " s (x" << run.seconds / floor.seconds << "), CPU "
       << run.cpuSeconds << " s (x" << run.cpuSeconds / floor.cpuSeconds << ")";
  return text.str();
}

// A v1 (or v2) memory cgroup of `bytes` that this process enters and later leaves.
class MemoryCgroup {
 public:
  explicit MemoryCgroup(std::uintmax_t bytes) {
    for (const auto& [root, limitFile] : {std::pair{std::string("/sys/fs/cgroup/memory"), std::string("memory.limit_in_bytes")},
                                          std::pair{std::string("/sys/fs/cgroup"), std::string("memory.max")}}) {
      const std::string group = root + "/qtv-bench";
      std::error_code ignored;
      if (!fs::exists(root + "/cgroup.procs")) continue;
      fs::create_directory(group, ignored);
      if (writeTo(group + "/" + limitFile, std::to_string(bytes)) &&
          writeTo(group + "/cgroup.procs", std::to_string(getpid()))) {
        root_ = root;
        group_ = group;
        return;
      }
      fs::remove(group, ignored);
    }
  }
  ~MemoryCgroup() {
    if (group_.empty()) return;
    writeTo(root_ + "/cgroup.procs", std::to_string(getpid()));
    std::error_code ignored;
    fs::remove(group_, ignored);
  }
  bool entered() const { return !group_.empty(); }
  const std::string& where() const { return group_; }

 private:
  std::string root_, group_;
};

// The type and mount options of the file system holding `folder`, as /proc/self/mountinfo tells.
std::string fileSystemOf(const std::string& folder) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) return "unknown";
  const std::string device = std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    // id parent major:minor root mount-point options [optional fields] - type source super-options
    std::istringstream fields(line);
    std::string id, parent, numbers, root, point, options;
    fields >> id >> parent >> numbers >> root >> point >> options;
    if (numbers != device) continue;
    std::string field;
    while (fields >> field && field != "-") {
    }
    std::string type, source, superOptions;
    fields >> type >> source >> superOptions;
    std::string journal;
    if (type == "ext4") {
      // An ext4 with a journal has a folder <device>-<inode> in /proc/fs/jbd2.
      const std::string name = fs::path(source).filename().string() + "-";
      std::error_code ignored;
      journal = ", without a journal";
      for (const auto& entry : fs::directory_iterator("/proc/fs/jbd2", ignored)) {
        if (entry.path().filename().string().rfind(name, 0) == 0) journal = ", with a journal";
      }
    }
    return type + " on " + source + " (" + options + "; " + superOptions + ")" + journal;
  }
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: whole_run_bench QTV MAKECASE FOLDER [BASELINE_QTV]\n";
    return 2;
  }
  const std::string qtv = argv[1], makecase = argv[2], folder = argv[3];
  const std::optional<std::string> baseline = argc == 5 ? std::optional<std::string>(argv[4]) : std::nullopt;
  if (!fs::exists(folder + "/u2.unf")) {
    std::cout << "generating the case in " << folder << " ..." << std::endl;
    runQuietly({makecase, "--nodes", "200", "--dof", "3", "--dt", "0.01", "--duration", "500", "--out", folder});
  }
  std::cout << "file system of " << folder << ": " << fileSystemOf(folder) << "\n";
  const std::vector<std::string> results{folder + "/u01.unf", folder + "/u2.unf"};
  auto extract = [&](const std::string& program, const Run& run) {
    std::vector<std::string> arguments{program, "extract", folder};
    arguments.insert(arguments.end(), run.options.begin(), run.options.end());
    return runQuietly(arguments);
  };
  // The history bytes of a run, known from one run of qtv.
  auto historyOf = [&](const Run& run) {
    removeHistoryFiles(folder);
    extract(qtv, run);
    auto files = historyFilesIn(folder);
    removeHistoryFiles(folder);
    return files;
  };
  // The floor; the durable floor also makes every history file durable before it replaces the
  // old one and the renames durable after, as qtv does and as the plain floor does not.
  auto floorOf = [&](const std::vector<std::pair<std::string, std::uintmax_t>>& history, bool durably = false) {
    return measure([&] {
      for (const auto& path : results) readWholeFile(path);
      writeHistoryBytes(history, durably);
    });
  };

  const std::vector<std::string> all{"--quantities", "d,v,a,p", "--directions", "x,y,z"};
  const std::vector<Run> runs{
      {"2 nodes, all quantities and directions", {"--nodes", "22,192", all[0], all[1], all[2], all[3]}},
      {"10 nodes, all quantities and directions",
       {"--nodes", "22,41,60,78,96,116,135,154,172,192", all[0], all[1], all[2], all[3]}},
  };

  // ---- Page-cache states -------------------------------------------------------------------
  const bool canDrop = dropPageCache();
  struct State {
    std::string name;
    std::function<void()> prepare;
  };
  std::vector<State> states{{"just written (copied)", [&] { for (const auto& path : results) writeAnew(path); }}};
  if (canDrop) {
    states.push_back({"read back from disk by the run itself", [] { dropPageCache(); }});
    states.push_back({"read back by read() (cat)", [&] {
                        dropPageCache();
                        for (const auto& path : results) readWholeFile(path);
                      }});
  } else {
    std::cout << "(the page cache cannot be dropped here: only the 'just written' and 'cached' states)\n";
    states.push_back({"cached by read() (cat)", [&] { for (const auto& path : results) readWholeFile(path); }});
  }
  for (const Run& run : runs) {
    const auto history = historyOf(run);
    std::uintmax_t bytes = 0;
    for (const auto& file : history) bytes += file.second;
    std::cout << "\n" << run.name << ": " << history.size() << " files, " << bytes / 32 << " lines\n";
    for (const State& state : states) {
      std::vector<std::function<Measurement()>> actions{[&] { return floorOf(history); },
                                                        [&] { return floorOf(history, true); },
                                                        [&] { return extract(qtv, run); }};
      if (baseline) actions.push_back([&] { return extract(*baseline, run); });
      // Every action replaces history files an earlier run made durable, as a user's second run
      // does. Left as the plain floor writes them they would be pages without blocks on the
      // disk yet, free to discard; freeing a durable file's blocks is a good part of replacing
      // it (more so on a file system that discards freed blocks).
      floorOf(history, true);
      const auto taken = medians([&] { state.prepare(); makeDurable(historyFilesIn(folder)); }, actions);
      const Measurement& floor = taken[0];
      const Measurement& durableFloor = taken[1];
      const Measurement& now = taken[2];
      std::cout << "  " << state.name << ": floor " << std::fixed << std::setprecision(2) << floor.seconds
                << " s, CPU " << floor.cpuSeconds << " s; durable floor " << durableFloor.seconds << " s\n    qtv "
                << ratio(now, floor) << ", x" << now.seconds / durableFloor.seconds << " the durable floor, "
                << now.minorFaults << " minor faults";
      if (baseline) {
        const Measurement& before = taken[3];
        std::cout << "\n    baseline " << ratio(before, floor) << ", x" << before.seconds / durableFloor.seconds
                  << " the durable floor, " << before.minorFaults << " minor faults";
      }
      std::cout << ", peak RssAnon " << now.maxPrivateKiB << " KiB" << std::endl;
    }
    removeHistoryFiles(folder);
  }

  // ---- A memory cgroup of 256 MB (results 5 times its size) -----------------------------------
  {
    const Run dx{"--nodes all --quantities d --directions x", {"--nodes", "all", "--quantities", "d", "--directions", "x"}};
    const auto history10 = historyOf(runs[1]);
    const auto historyAll = historyOf(dx);
    MemoryCgroup cgroup(std::uintmax_t{256} << 20);
    if (!cgroup.entered() || !canDrop) {
      std::cout << "\n(no writable memory cgroup or no page-cache drop: the 256 MB runs are skipped)\n";
    } else {
      std::cout << "\nin the memory cgroup " << cgroup.where() << " (256 MB), from disk:\n";
      for (const auto& [run, history, withBaseline] :
           {std::tuple{runs[1], history10, true}, std::tuple{dx, historyAll, false}}) {
        std::vector<std::function<Measurement()>> actions{[&] { return floorOf(history); },
                                                          [&] { return floorOf(history, true); },
                                                          [&] { return extract(qtv, run); }};
        if (baseline && withBaseline) actions.push_back([&] { return extract(*baseline, run); });
        floorOf(history, true);
        const auto taken = medians([] { dropPageCache(); }, actions);  // the drop syncs the old files
        const Measurement& floor = taken[0];
        const Measurement& durableFloor = taken[1];
        const Measurement& now = taken[2];
        std::cout << "  " << run.name << ": floor " << std::fixed << std::setprecision(2) << floor.seconds
                  << " s, CPU " << floor.cpuSeconds << " s; durable floor " << durableFloor.seconds << " s\n    qtv "
                  << ratio(now, floor) << ", x" << now.seconds / durableFloor.seconds << " the durable floor";
        if (baseline && withBaseline) {
          std::cout << "\n    baseline " << ratio(taken[3], floor) << ", x" << taken[3].seconds / durableFloor.seconds
                    << " the durable floor";
        }
        std::cout << std::endl;
      }
    }
    removeHistoryFiles(folder);
  }

  // ---- 100,000 nodes, few steps: 1.2 million history files -----------------------------------
  const std::string big = folder + "-100k";
  if (!fs::exists(big + "/u2.unf")) {
    runQuietly({makecase, "--nodes", "100000", "--dof", "3", "--dt", "0.01", "--duration", "0.05", "--out", big});
  }
  const auto many = runQuietly({qtv, "extract", big, "--nodes", "all", all[0], all[1], all[2], all[3]});
  const auto files = historyFilesIn(big).size();
  std::cout << "\n100,000 nodes, all quantities and directions: " << files << " files in " << std::fixed
            << std::setprecision(2) << many.seconds << " s (CPU " << many.cpuSeconds << " s), "
            << static_cast<double>(files) / many.seconds << " files/s, peak RssAnon " << many.maxPrivateKiB << " KiB"
            << std::endl;
  removeHistoryFiles(big);
  return 0;
}
