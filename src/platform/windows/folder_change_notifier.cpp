#include "platform/windows/folder_change_notifier.h"

#include <windows.h>

#include <thread>

#include "platform/windows/wide_text.h"

namespace qtv {
namespace {

class FolderChangeNotifier final : public ChangeNotifier {
 public:
  explicit FolderChangeNotifier(HANDLE change) : change_(change) {}
  ~FolderChangeNotifier() override {
    if (change_ != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(change_);
  }
  FolderChangeNotifier(const FolderChangeNotifier&) = delete;
  FolderChangeNotifier& operator=(const FolderChangeNotifier&) = delete;

  bool waitForChange(std::chrono::milliseconds timeout) override {
    // A notification that can no longer be armed (the folder was removed) leaves the plain wait.
    if (change_ == INVALID_HANDLE_VALUE) {
      std::this_thread::sleep_for(timeout);
      return false;
    }
    if (::WaitForSingleObject(change_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return false;
    // Armed again for the next change; the changes that came meanwhile only say "look again"
    // once more, as this one does.
    if (!::FindNextChangeNotification(change_)) {
      ::FindCloseChangeNotification(change_);
      change_ = INVALID_HANDLE_VALUE;
    }
    return true;
  }

 private:
  HANDLE change_;
};

// The full path of `folder` without a \\?\ or \\.\ prefix, whose UNC form keeps "UNC\".
std::wstring fullPath(const std::wstring& folder) {
  std::wstring full(::GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD written = full.empty() ? 0 : ::GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()),
                                                               full.data(), nullptr);
  full.resize(written < full.size() ? written : 0);
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) full.erase(0, 4);
  return full;
}

}  // namespace

bool isOnNetworkShare(const std::string& folder) {
  const auto wide = wideText(folder);
  if (!wide) return false;
  const std::wstring full = fullPath(*wide);
  if (full.starts_with(L"\\\\") || full.starts_with(L"UNC\\")) return true;
  if (full.size() < 3 || full[1] != L':') return false;
  const std::wstring root = full.substr(0, 2) + L"\\";
  return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

std::unique_ptr<ChangeNotifier> notifierOfFolder(const std::string& folder) {
  const auto wide = widePath(folder);
  if (!wide || isOnNetworkShare(folder)) return nullptr;
  // The size as the solver appends; the last write where the size stays (a record rewritten
  // in place); names for files created, removed and renamed over.
  constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME;
  const HANDLE change = ::FindFirstChangeNotificationW(wide->c_str(), FALSE, kChanges);
  if (change == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<FolderChangeNotifier>(change);
}

}  // namespace qtv
