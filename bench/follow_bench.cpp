// Following a run while the solver writes it, as `qtv peaks --follow` does on a terminal:
//  - latency: from the last byte of a step written to the first table that shows the step,
//    with the system's change notices and with the once-a-second look alone;
//  - the processor time the follow takes while nothing arrives (the solver pauses);
//  - the bytes read over the whole run against the sizes of the results files.
// The steps of a generated case are appended by a writer thread at a steady rate, each step
// in one write per file, while the follow runs in this process on the real files.
// Usage: follow_bench FOLDER [STEPS_PER_SECOND]
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "case_plan.h"
#include "commands/peaks_follow.h"
#include "dialog/node_selection.h"
#include "platform/posix/inotify_notifier.h"
#include "platform/posix/posix_file_system.h"
#include "platform/console/stdio_console.h"
#include "platform/console/waiting_notifier.h"
#include "sample_case.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();
double seconds() { return std::chrono::duration<double>(Clock::now() - kStart).count(); }

// The screen the follow draws on: each flush is one drawing, and the step count its status
// line shows is noted with the time.
class TimedScreen : public std::stringbuf {
 public:
  struct Drawing {
    double time;
    std::int64_t steps;
  };
  std::vector<Drawing> drawings() {
    std::lock_guard lock(mutex_);
    return drawings_;
  }

 protected:
  int sync() override {
    static const std::regex kStatus("step ([0-9]+) of [0-9]+");
    const std::string text = str();
    std::smatch match;
    std::int64_t steps = -1;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kStatus); it != std::sregex_iterator(); ++it) {
      steps = std::stoll((*it)[1]);
    }
    if (steps >= 0) {
      std::lock_guard lock(mutex_);
      drawings_.push_back({seconds(), steps});
    }
    str("");
    return 0;
  }

 private:
  std::mutex mutex_;
  std::vector<Drawing> drawings_;
};

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Bytes this process has read through system calls so far.
std::uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

struct Steps {
  qtv::CasePlan plan;
  std::vector<std::string> u01, u2;
};

void appendAll(int descriptor, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written <= 0) throw std::runtime_error("cannot write a results file");
    done += static_cast<std::size_t>(written);
  }
}

// One followed run: the writer appends the steps at `rate` per second and pauses for
// `pauseSeconds` half way; the follow runs until the run is complete.
void followOnce(const std::string& name, const Steps& steps, const std::filesystem::path& folder, double rate,
                bool notices, double pauseSeconds) {
  std::filesystem::remove_all(folder);
  qtv::CaseSizes sizes;
  qtv::writeDescription(steps.plan, folder, sizes);
  const int u01 = ::open((folder / "u01.unf").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  const int u2 = ::open((folder / "u2.unf").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);

  qtv::PeaksOptions options;
  options.workDirectories = {folder.string()};
  options.selection.nodes = "2-11";
  options.selection.quantities = "d,a";
  qtv::FollowOptions follow;
  follow.terminal = true;
  std::unique_ptr<qtv::ChangeNotifier> notifier =
      notices ? qtv::notifierOfFolder(folder.string()) : std::make_unique<qtv::WaitingNotifier>();
  qtv::PosixFileSystem files;
  std::FILE* quiet = std::fopen("/dev/null", "w");
  qtv::StdioConsole console(stdin, quiet, quiet);
  TimedScreen screen;
  std::ostream out(&screen);
  std::ostringstream errors;

  const std::uint64_t readBefore = bytesReadSoFar();
  std::atomic<int> status = -1;
  std::thread follower([&] {
    status = qtv::runPeaksFollow(options, follow, console, files, *notifier, seconds, out, errors);
  });

  const std::size_t count = steps.u01.size();
  std::vector<double> written(count);
  double pauseCpu = 0, pauseWall = 0;
  double due = seconds() + 0.5;
  for (std::size_t s = 0; s < count; ++s) {
    if (s == count / 2) {
      const double settled = seconds() + 1.5;  // the last step shown, the follow waits
      std::this_thread::sleep_until(kStart + std::chrono::duration<double>(settled));
      const double cpu = processorSeconds();
      std::this_thread::sleep_for(std::chrono::duration<double>(pauseSeconds));
      pauseCpu = processorSeconds() - cpu;
      pauseWall = pauseSeconds;
      due = seconds();
    }
    std::this_thread::sleep_until(kStart + std::chrono::duration<double>(due));
    appendAll(u01, steps.u01[s]);
    appendAll(u2, steps.u2[s]);
    written[s] = seconds();
    due += 1.0 / rate;
  }
  follower.join();
  const std::uint64_t read = bytesReadSoFar() - readBefore;
  ::close(u01);
  ::close(u2);
  std::fclose(quiet);

  // Each step against the first drawing that shows it.
  const auto drawings = screen.drawings();
  std::vector<double> latencies;
  std::size_t next = 0;
  for (std::size_t s = 0; s < count; ++s) {
    while (next < drawings.size() && drawings[next].steps < static_cast<std::int64_t>(s + 1)) ++next;
    if (next == drawings.size()) break;
    latencies.push_back(drawings[next].time - written[s]);
  }
  const double resultsBytes = static_cast<double>(std::filesystem::file_size(folder / "u01.unf") +
                                                  std::filesystem::file_size(folder / "u2.unf"));
  std::printf("%-18s %7zu %8.3f %8.3f %8.3f %10.2f %10.3f   %s\n", name.c_str(), latencies.size(),
              percentile(latencies, 0.5), percentile(latencies, 0.95), percentile(latencies, 1.0),
              100.0 * pauseCpu / pauseWall, static_cast<double>(read) / resultsBytes,
              status == 0 ? "complete" : ("status " + std::to_string(status.load()) + ": " + errors.str()).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: follow_bench FOLDER [STEPS_PER_SECOND]\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const double rate = argc > 2 ? std::stod(argv[2]) : 100;
  // 200 nodes of 3 degrees of freedom, 1,001 steps: 28.8 kB a step in the two files.
  qtv::CaseOptions caseOptions;
  caseOptions.nodeCount = 200;
  caseOptions.dt = 0.01;
  caseOptions.duration = 10;
  Steps steps{qtv::planCase(caseOptions), {}, {}};
  qtv::computeSteps(steps.plan, [&](std::int64_t, std::string_view u01, std::string_view u2) {
    steps.u01.emplace_back(u01);
    steps.u2.emplace_back(u2);
    return true;
  });
  constexpr double kPause = 5;
  std::printf("%zu steps at %.0f steps/s, a pause of %.0f s half way; 10 nodes, d and a\n", steps.u01.size(), rate,
              kPause);
  std::printf("%-18s %7s %8s %8s %8s %10s %10s\n", "follow", "steps", "median", "95%", "max", "cpu% idle",
              "read/size");
  followOnce("change notices", steps, folder / "notices", rate, true, kPause);
  followOnce("looking each 1 s", steps, folder / "looking", rate, false, kPause);
  std::filesystem::remove_all(folder);
  return 0;
}
