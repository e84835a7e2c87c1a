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

// How a program is run: `environment` before this process's own variables (the first of a
// name counts), its standard error to `errors`, and its memory sampled every 2 ms while it
// runs; without sampling the wait ends the moment the program does, as a start-up of a few
// milliseconds needs.
struct RunOptions {
  std::vector<std::string> environment;
  std::string errors = "/dev/null";
  bool sampleMemory = true;
};
// Timed alone: neither memory sampled nor anything added.
inline const RunOptions kTimeOnly{{}, "/dev/null", false};

// Runs `arguments` with its output thrown away; ends the benchmark when it fails.
inline Measurement runQuietly(const std::vector<std::string>& arguments, const RunOptions& options = {}) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables(options.environment);
  for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, options.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    std::cerr << "cannot start " << arguments[0] << "\n";
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  long maxPrivate = 0;
  if (options.sampleMemory) {
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
      maxPrivate = std::max(maxPrivate, privateKiB(child));
      usleep(2000);
    }
  } else {
    wait4(child, &status, 0, &usage);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << arguments[0] << (arguments.size() > 1 ? " " + arguments[1] : "") << " failed\n";
    std::exit(1);
  }
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return {elapsed.count(), cpu, usage.ru_minflt, maxPrivate};
}

}  // namespace qtv::bench
