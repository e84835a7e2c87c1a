#pragma once
// Wakes a watcher of a folder when a file in it may have changed, so that a growing run is
// looked at as soon as new bytes arrive rather than on a timer alone. posix/ has one fed by
// the system's notifications; console/ one that only waits out the time, which works on any
// file system (on network file systems the notifications may never come).
#include <chrono>

namespace qtv {

class ChangeNotifier {
 public:
  virtual ~ChangeNotifier() = default;
  // Returns when a file of the folder may have changed, or once `timeout` has passed; true
  // when it was woken by a change.
  virtual bool waitForChange(std::chrono::milliseconds timeout) = 0;
};

}  // namespace qtv
