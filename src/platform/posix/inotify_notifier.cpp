#include "platform/posix/inotify_notifier.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

namespace qtv {
namespace {

class InotifyNotifier final : public ChangeNotifier {
 public:
  explicit InotifyNotifier(int descriptor) : descriptor_(descriptor) {}
  ~InotifyNotifier() override { ::close(descriptor_); }
  InotifyNotifier(const InotifyNotifier&) = delete;
  InotifyNotifier& operator=(const InotifyNotifier&) = delete;

  bool waitForChange(std::chrono::milliseconds timeout) override {
    pollfd ready{descriptor_, POLLIN, 0};
    const int count = ::poll(&ready, 1, static_cast<int>(timeout.count()));
    if (count <= 0) return false;  // the time is out, or a signal came: the watcher looks anyway
    // The events only say "look again": they are drained, not read one by one.
    alignas(inotify_event) char events[4096];
    while (::read(descriptor_, events, sizeof events) > 0) {
    }
    return true;
  }

 private:
  int descriptor_;
};

}  // namespace

std::unique_ptr<ChangeNotifier> notifierOfFolder(const std::string& folder) {
  const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor < 0) return nullptr;
  constexpr std::uint32_t kChanges =
      IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF;
  if (::inotify_add_watch(descriptor, folder.c_str(), kChanges) < 0) {
    ::close(descriptor);
    return nullptr;
  }
  return std::make_unique<InotifyNotifier>(descriptor);
}

}  // namespace qtv
