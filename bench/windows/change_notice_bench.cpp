// How soon a follow on Windows sees a step the solver wrote: the time from an append to a file
// of the work folder to the follow's next look, with the folder's change notification and with
// the once-a-second look alone (what network shares get). The follow's loop is modelled as it
// runs: look, then wait for a change for at most a second. The writes come at uneven times, as
// a solver's do, so the plain wait's figure is about half its period.
// Usage: change_notice_bench [WRITES]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/waiting_notifier.h"
#include "platform/windows/folder_change_notifier.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median, in milliseconds, of the times from each write to the first look after it.
double medianDelay(qtv::ChangeNotifier& notifier, const std::filesystem::path& file, int writes) {
  std::mutex lock;
  std::vector<Clock::time_point> looks;
  std::atomic<bool> done{false};
  std::thread follow([&] {
    while (!done) {
      {
        const std::lock_guard hold(lock);
        looks.push_back(Clock::now());
      }
      notifier.waitForChange(std::chrono::milliseconds(1000));
    }
  });
  std::vector<Clock::time_point> written;
  for (int i = 0; i < writes; ++i) {
    // 200 to 1,170 ms apart, never in step with the plain wait's second.
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + (i * 397) % 971));
    std::ofstream(file, std::ios::binary | std::ios::app) << std::string(96, 's');
    written.push_back(Clock::now());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  done = true;
  follow.join();
  std::vector<double> delays;
  for (const Clock::time_point write : written) {
    const auto look = std::upper_bound(looks.begin(), looks.end(), write);
    if (look != looks.end()) delays.push_back(std::chrono::duration<double, std::milli>(*look - write).count());
  }
  std::nth_element(delays.begin(), delays.begin() + static_cast<std::ptrdiff_t>(delays.size() / 2), delays.end());
  return delays[delays.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int writes = argc > 1 ? std::stoi(argv[1]) : 20;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("qtv-change-notice-bench-" + std::to_string(::GetCurrentProcessId()));
  std::filesystem::create_directory(folder);
  const auto notified = qtv::notifierOfFolder(folder.string());
  if (!notified) {
    std::fprintf(stderr, "change_notice_bench: the system cannot watch %s\n", folder.string().c_str());
    return 1;
  }
  qtv::WaitingNotifier waiting;
  const double withNotices = medianDelay(*notified, folder / "u01.unf", writes);
  const double lookingOnly = medianDelay(waiting, folder / "u01.unf", writes);
  std::filesystem::remove_all(folder);
  std::printf("from a write to the next look, median of %d writes:\n", writes);
  std::printf("  folder change notification  %8.1f ms\n", withNotices);
  std::printf("  once-a-second look alone    %8.1f ms\n", lookingOnly);
  std::printf("  ratio                       %8.1f x sooner with notifications\n", lookingOnly / withNotices);
  return 0;
}
