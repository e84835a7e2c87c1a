#pragma once
// A ChangeNotifier that sees no change: it waits out the whole time, so its watcher looks at
// the files once per timeout. It works wherever the system tells nothing of changes.
#include "platform/change_notifier.h"

namespace qtv {

class WaitingNotifier final : public ChangeNotifier {
 public:
  bool waitForChange(std::chrono::milliseconds timeout) override;
};

}  // namespace qtv
