#pragma once
// A program run by a benchmark, its output thrown away: how long it took, the processor time
// and faults it cost, and the most memory of its own it held.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace qtv::bench {

struct Measurement {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system
  long minorFaults = 0;
  long maxPrivateKiB = 0;  // the process's own memory (peak RssAnon), sampled while it runs
};

// RssAnon of a running process, in KiB; 0 once it has ended.
inline long privateKiB(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
  }
  return 0;
}

inline Measurement runQuietly(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::cerr << "cannot start " << arguments[0] << "\n";
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  long maxPrivate = 0;
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    maxPrivate = std::max(maxPrivate, privateKiB(child));
    usleep(2000);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << arguments[0] << " " << arguments[1] << " failed\n";
    std::exit(1);
  }
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return {elapsed.count(), cpu, usage.ru_minflt, maxPrivate};
}

}  // namespace qtv::bench
