/*
 * Splits the wide command line by the system's own quoting rules and converts each argument to
 * UTF-8, then frees the system's array.
 */
#include "platform/windows/command_line_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/wide_text.h"

namespace qtv {

std::vector<std::string> commandLineArguments() {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> result;
  // When the split fails the list is empty, without even the program's name.
  if (arguments == nullptr) return result;
  for (int i = 0; i < count; ++i) result.push_back(utf8Text(arguments[i]));
  ::LocalFree(arguments);
  return result;
}

}  // namespace qtv
