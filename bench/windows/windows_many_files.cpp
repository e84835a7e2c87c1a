// The least a Windows program does to write many new files safely, as the yardstick for
// qtv.exe (bench/windows_many_files.sh): each file created under a temporary name, written in
// one piece, flushed to the disk, closed and renamed over its name. Either one file at a time,
// or every file open at once before any is renamed.
// Usage: windows_many_files_bench FOLDER LIST one|all
// LIST holds a line "NAME SIZE" per file. Prints the seconds the files took.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct File {
  std::wstring name;
  std::wstring temporary;
  DWORD size = 0;
  HANDLE handle = INVALID_HANDLE_VALUE;
};

[[noreturn]] void fail(const char* what, const std::wstring& name) {
  std::fprintf(stderr, "%s failed (%lu): %ls\n", what, ::GetLastError(), name.c_str());
  std::exit(1);
}

void create(File& file, const std::vector<char>& content) {
  file.handle = ::CreateFileW(file.temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.handle == INVALID_HANDLE_VALUE) fail("CreateFileW", file.temporary);
  DWORD written = 0;
  if (!::WriteFile(file.handle, content.data(), file.size, &written, nullptr) || written != file.size) {
    fail("WriteFile", file.temporary);
  }
  if (!::FlushFileBuffers(file.handle)) fail("FlushFileBuffers", file.temporary);
}

void finish(File& file) {
  ::CloseHandle(file.handle);
  if (!::MoveFileExW(file.temporary.c_str(), file.name.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    fail("MoveFileExW", file.name);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: windows_many_files_bench FOLDER LIST one|all\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  const bool allOpen = std::wstring(argv[3]) == L"all";
  std::vector<File> files;
  std::ifstream list(argv[2]);
  std::string name;
  DWORD size = 0;
  DWORD largest = 0;
  while (list >> name >> size) {
    const std::wstring wide(name.begin(), name.end());  // history file names are ASCII
    files.push_back({folder + L"\\" + wide, folder + L"\\" + wide + L".tmp", size});
    largest = std::max(largest, size);
  }
  const std::vector<char> content(largest, ' ');
  const auto start = std::chrono::steady_clock::now();
  if (allOpen) {
    for (File& file : files) create(file, content);
    for (File& file : files) finish(file);
  } else {
    for (File& file : files) {
      create(file, content);
      finish(file);
    }
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%zu files, %.3f s\n", files.size(), took.count());
  return 0;
}
