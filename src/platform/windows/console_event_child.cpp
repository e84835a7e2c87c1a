// The process that windows_file_system_test ends with Ctrl-C: in the folder named by its
// argument it leaves temporary files as a run does (one still being written, one closed, one
// made read-only for its rename) and one file already renamed into place, then sends Ctrl-C to
// its console and waits. Exit status 3: Ctrl-C did not end it; 4: the files could not be made.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/windows/windows_file_system.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  qtv::WindowsFileSystem files;
  std::string writing, closed, readOnly, renamed;
  std::unique_ptr<qtv::WritableFile> first, second, third, fourth;
  if (files.createTemporaryFile(folder + "\\1x.dep.tmp", writing, first) != 0 ||
      first->append(std::string_view("line\r\n")) != 0 ||
      files.createTemporaryFile(folder + "\\1y.dep.tmp", closed, second) != 0 || second->close() != 0 ||
      files.createTemporaryFile(folder + "\\1z.dep.tmp", readOnly, third) != 0 || third->close() != 0 ||
      files.createTemporaryFile(folder + "\\2x.dep.tmp", renamed, fourth) != 0 || fourth->close() != 0 ||
      files.rename(renamed, folder + "\\2x.dep") != 0) {
    return 4;
  }
  qtv::FileStatus like;
  like.mode = 0444;
  if (files.setModeAndOwner(readOnly, like) != 0) return 4;
  if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) return 4;
  ::Sleep(10000);
  return 3;
}
