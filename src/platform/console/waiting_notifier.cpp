/*
 * Sleeps out the whole timeout, then always reports that nothing changed.
 */
#include "platform/console/waiting_notifier.h"

#include <thread>

namespace qtv {

bool WaitingNotifier::waitForChange(std::chrono::milliseconds timeout) {
  std::this_thread::sleep_for(timeout);
  return false;
}

}  // namespace qtv
