// The folder notifier on a real disk (under Wine in the cross-build's tests): each change a
// solver makes to its folder wakes it, nothing wakes it otherwise, and network shares are
// left to the plain wait.
#include "platform/windows/folder_change_notifier.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace qtv {
namespace {

using std::chrono::milliseconds;
namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its content.
class ScratchFolder {
 public:
  ScratchFolder()
      : path_(fs::temp_directory_path() / ("qtv-notifier-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                           std::to_string(++count_))) {
    fs::create_directory(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string path() const { return path_.string(); }
  fs::path file(const char* name) const { return path_ / name; }

 private:
  static inline int count_ = 0;
  fs::path path_;
};

void append(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

// Waits until the notifier has no change left to tell: the changes that came with the last
// one may still be told once or twice. False when it keeps waking.
bool quiets(ChangeNotifier& notifier) {
  for (int look = 0; look < 5; ++look) {
    if (!notifier.waitForChange(milliseconds(300))) return true;
  }
  return false;
}

TEST(FolderChangeNotifier, EachChangeASolverMakesWakesItBeforeTheTimeout) {
  const struct {
    const char* name;
    std::function<void(const ScratchFolder&)> change;
  } cases[] = {
      {"file created", [](const ScratchFolder& f) { append(f.file("u01.unf"), "new"); }},
      {"bytes appended", [](const ScratchFolder& f) { append(f.file("old.unf"), "a step"); }},
      {"bytes written in place",
       [](const ScratchFolder& f) {
         std::fstream file(f.file("old.unf"), std::ios::binary | std::ios::in | std::ios::out);
         file << "OLD";
       }},
      {"file renamed over", [](const ScratchFolder& f) { fs::rename(f.file("old.unf"), f.file("u2.unf")); }},
      {"file removed", [](const ScratchFolder& f) { fs::remove(f.file("old.unf")); }},
  };
  constexpr auto kTimeout = milliseconds(20000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder;
    append(folder.file("old.unf"), "old");
    const auto notifier = notifierOfFolder(folder.path());
    ASSERT_NE(notifier, nullptr);
    ASSERT_TRUE(quiets(*notifier));
    std::thread solver([&] {
      std::this_thread::sleep_for(milliseconds(100));
      c.change(folder);
    });
    const auto start = std::chrono::steady_clock::now();
    const bool woken = notifier->waitForChange(kTimeout);
    const auto waited = std::chrono::steady_clock::now() - start;
    solver.join();
    EXPECT_TRUE(woken);
    EXPECT_LT(waited, kTimeout / 2);
    // Told, then armed again: it does not go on waking for the same change.
    EXPECT_TRUE(quiets(*notifier));
  }
}

TEST(FolderChangeNotifier, NothingChangedWaitsOutTheTimeout) {
  const ScratchFolder folder;
  append(folder.file("u01.unf"), "steps");
  const auto notifier = notifierOfFolder(folder.path());
  ASSERT_NE(notifier, nullptr);
  ASSERT_TRUE(quiets(*notifier));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(notifier->waitForChange(milliseconds(400)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(400));
}

TEST(FolderChangeNotifier, NetworkSharesAndMissingFoldersAreLeftToThePlainWait) {
  const ScratchFolder folder;
  const struct {
    std::string folder;
    bool network;
  } cases[] = {
      {R"(\\server\share\run1)", true},
      {R"(\\?\UNC\server\share\run1)", true},
      {"//server/share/run1", true},
      {folder.path(), false},
      {R"(\\?\)" + folder.path(), false},
      {".", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(isOnNetworkShare(c.folder), c.network);
  }
  EXPECT_EQ(notifierOfFolder(R"(\\server\share\run1)"), nullptr);
  EXPECT_EQ(notifierOfFolder(folder.path() + R"(\not there yet)"), nullptr);
  EXPECT_NE(notifierOfFolder(folder.path()), nullptr);
}

}  // namespace
}  // namespace qtv
