#pragma once
// A ChangeNotifier fed by the system's change notification on a folder: a file created,
// removed, renamed, grown or written in the folder wakes the watcher at once.
#include <memory>
#include <string>

#include "platform/change_notifier.h"

namespace qtv {

// True when `folder` lies on a network share: a UNC path (\\server\share\..., also behind
// \\?\UNC\) or a drive the system maps to one. There a change may never be told.
bool isOnNetworkShare(const std::string& folder);

// Watches `folder`; null on a network share and where the system cannot watch it (a folder
// not there yet), and the caller falls back to waiting.
std::unique_ptr<ChangeNotifier> notifierOfFolder(const std::string& folder);

}  // namespace qtv
