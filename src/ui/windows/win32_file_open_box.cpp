#include "ui/windows/win32_file_open_box.h"

#include "ui/windows/windows_api.h"
#include <commdlg.h>

#include <algorithm>

#include "platform/windows/wide_text.h"
#include "ui/windows/control_text.h"

namespace qtv {

namespace {

// The box shows paths as the system writes them, with backslashes.
std::wstring systemPath(std::string_view path) {
  std::wstring wide = controlText(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

}  // namespace

std::optional<std::string> Win32FileOpenBox::choose(const FileOpenRequest& request) {
  // The file type list: description and pattern, each ended by a null, and a null at the end.
  std::wstring filter = controlText(request.filterDescription);
  filter += L'\0';
  filter += controlText(request.filterPattern);
  filter += L'\0';
  const std::wstring title = controlText(request.title);
  const std::wstring folder = systemPath(request.initialFolder);
  // Room for the longest path the wide calls take.
  std::wstring file = systemPath(request.fileName);
  file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');

  OPENFILENAMEW box{};
  box.lStructSize = sizeof box;
  box.lpstrFilter = filter.c_str();
  box.nFilterIndex = 1;
  box.lpstrFile = file.data();
  box.nMaxFile = static_cast<DWORD>(file.size());
  box.lpstrInitialDir = folder.c_str();
  box.lpstrTitle = title.c_str();
  box.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!::GetOpenFileNameW(&box)) return std::nullopt;  // cancelled, or the box could not be shown
  file.resize(file.find(L'\0'));
  return utf8Text(file);
}

}  // namespace qtv
