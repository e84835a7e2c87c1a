#pragma once
// A ChangeNotifier fed by inotify: a write, a truncation, a file created, removed or renamed
// in the folder wakes the watcher at once.
#include <memory>
#include <string>

#include "platform/change_notifier.h"

namespace qtv {

// Watches `folder`; null when the system cannot (no inotify, or its limits reached), and the
// caller falls back to waiting.
std::unique_ptr<ChangeNotifier> notifierOfFolder(const std::string& folder);

}  // namespace qtv
