#include "platform/windows/wide_text.h"

#include <windows.h>

namespace qtv {

namespace {

// UTF-16 of `text` converted with the flags given; nullopt when the conversion fails.
std::optional<std::wstring> converted(std::string_view text, DWORD flags) {
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, flags, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, flags, text.data(), length, wide.data(), needed);
  return wide;
}

}  // namespace

std::optional<std::wstring> wideText(std::string_view text) { return converted(text, MB_ERR_INVALID_CHARS); }

std::wstring shownWideText(std::string_view text) { return converted(text, 0).value_or(std::wstring()); }

std::string utf8Text(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

std::optional<std::wstring> widePath(std::string_view path) {
  auto wide = wideText(path);
  // Below the limit less room for a file name of 8.3 form, a path is taken as it is.
  constexpr std::size_t kClassicLimit = MAX_PATH - 12;
  if (!wide || wide->size() < kClassicLimit || wide->starts_with(L"\\\\?\\")) return wide;
  // With the prefix the system no longer resolves '.', '..' or '/': the full path does it first.
  const DWORD needed = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD written = ::GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return wide;
  full.resize(written);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  return L"\\\\?\\" + full;
}

}  // namespace qtv
