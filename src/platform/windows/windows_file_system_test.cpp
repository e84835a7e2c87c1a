// The Windows file system on a real disk (under Wine in the cross-build's tests): paths beyond
// ASCII and beyond the classic length limit, reads at offsets, the safe replacement of a file,
// a file another program holds open, read-only files, and the temporary files that Ctrl-C
// removes.
#include "platform/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system_path.h"
#include "platform/temporary_name.h"
#include "platform/windows/stale_temporaries.h"
#include "platform/windows/wide_text.h"

namespace qtv {
namespace {

// A fresh folder under the system's temporary folder, removed with its content.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    path_ = utf8Text(std::wstring(base, length)) + "qtv-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
            std::to_string(++count_);
    if (!::CreateDirectoryW(widePath(path_)->c_str(), nullptr)) throw std::runtime_error("cannot create " + path_);
  }
  ~ScratchFolder() {
    removeTree(path_);
  }
  const std::string& path() const { return path_; }

 private:
  static void removeTree(const std::string& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((*widePath(folder + "\\*")).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = utf8Text(found.cFileName);
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          removeTree(path);
        } else {
          ::SetFileAttributesW(widePath(path)->c_str(), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(widePath(path)->c_str());
        }
      } while (::FindNextFileW(search, &found));
      ::FindClose(search);
    }
    ::RemoveDirectoryW(widePath(folder)->c_str());
  }
  static inline int count_ = 0;
  std::string path_;
};

// Writes a file through the seam: a temporary file renamed into place.
void writeFile(WindowsFileSystem& files, const std::string& path, const std::string& content) {
  std::string temporary;
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(files.createTemporaryFile(path + ".", temporary, file), 0);
  ASSERT_EQ(file->append(content), 0);
  ASSERT_EQ(file->close(), 0);
  ASSERT_EQ(files.rename(temporary, path), 0);
}

std::string readFile(WindowsFileSystem& files, const std::string& path) {
  std::string content;
  EXPECT_EQ(files.readSmallFile(path, 1 << 20, content), 0) << path;
  return content;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(*widePath(folder))) {
    names.push_back(utf8Text(entry.path().filename().wstring()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WideText, RoundTripsRomanianLettersAndRefusesBrokenUtf8) {
  const std::string name = "Analiz\xC4\x83 seismic\xC4\x83";  // Analiză seismică
  const auto wide = wideText(name);
  ASSERT_TRUE(wide);
  EXPECT_EQ(*wide, L"Analiz\u0103 seismic\u0103");
  EXPECT_EQ(utf8Text(*wide), name);
  EXPECT_FALSE(wideText("bad \xC4 byte"));
}

TEST(WideText, LongPathsGetThePrefixShortOnesStayAsTheyAre) {
  EXPECT_EQ(*widePath("C:\\work\\u01.unf"), L"C:\\work\\u01.unf");
  const std::string longPath = "C:\\work\\" + std::string(300, 'a') + "\\..\\u01.unf";
  EXPECT_EQ(*widePath(longPath), L"\\\\?\\C:\\work\\u01.unf");
  const std::string share = "\\\\server\\share\\" + std::string(300, 'b');
  EXPECT_EQ(*widePath(share), L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'b'));
}

TEST(WindowsFileSystem, WritesReadsAndReplacesInAFolderWithRomanianLetters) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  const std::string folder = scratch.path() + "\\Analiz\xC4\x83 seismic\xC4\x83";
  ASSERT_TRUE(::CreateDirectoryW(widePath(folder)->c_str(), nullptr));
  EXPECT_TRUE(files.isDirectory(folder));
  const std::string path = folder + "\\12x.dep";
  writeFile(files, path, "old\r\n");
  writeFile(files, path, "new\r\n");
  EXPECT_EQ(readFile(files, path), "new\r\n");
  FileStatus status;
  ASSERT_EQ(files.status(path, status), 0);
  EXPECT_TRUE(status.isRegular);
  EXPECT_EQ(status.size, 5u);
  EXPECT_EQ(files.status(folder + "\\none.dep", status), ENOENT);
}

// What tells a follower of a growing run that a results file was replaced by another.
TEST(WindowsFileSystem, TellsWhichFileAPathNamesAndWhenItLastChanged) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  const std::string path = scratch.path() + "\\u01.unf";
  writeFile(files, path, "old");
  FileStatus before;
  ASSERT_EQ(files.status(path, before), 0);
  writeFile(files, path, "new");
  FileStatus after;
  ASSERT_EQ(files.status(path, after), 0);
  EXPECT_NE(before.identity, 0u);
  EXPECT_NE(after.identity, before.identity);
  EXPECT_EQ(after.size, before.size);
  constexpr std::int64_t kYear2020 = std::int64_t{1577836800} * 1'000'000'000;
  EXPECT_GT(before.modifiedNanoseconds, kYear2020);
}

TEST(WindowsFileSystem, ReadsAtOffsetsAndStopsWhereTheFileEnds) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  const std::string path = scratch.path() + "\\u01.unf";
  writeFile(files, path, "0123456789");
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(files.openForReading(path, file), 0);
  EXPECT_EQ(file->size(), 10u);
  std::string block(4, '\0');
  std::size_t count = 0;
  ASSERT_EQ(file->read(6, block, count), 0);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(block, "6789");
  ASSERT_EQ(file->read(8, block, count), 0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(block.substr(0, 2), "89");
  ASSERT_EQ(file->read(12, block, count), 0);
  EXPECT_EQ(count, 0u);
}

TEST(WindowsFileSystem, RefusesFoldersAndDevicesAndTooLargeFiles) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  std::unique_ptr<ReadableFile> file;
  EXPECT_EQ(files.openForReading(scratch.path(), file), EISDIR);
  EXPECT_EQ(files.openForReading("NUL", file), EINVAL);
  EXPECT_EQ(files.openForReading(scratch.path() + "\\missing", file), ENOENT);
  const std::string path = scratch.path() + "\\comdin.dat";
  writeFile(files, path, std::string(100, 'x'));
  std::string content;
  EXPECT_EQ(files.readSmallFile(path, 99, content), EFBIG);
}

TEST(WindowsFileSystem, WorksBeyondTheClassicPathLimit) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  std::string folder = scratch.path();
  for (int i = 0; i < 4; ++i) {
    folder += "\\" + std::string(80, static_cast<char>('a' + i));
    ASSERT_TRUE(::CreateDirectoryW(widePath(folder)->c_str(), nullptr)) << ::GetLastError();
  }
  ASSERT_GT(folder.size(), 300u);
  const std::string path = folder + "\\12x.dep";
  writeFile(files, path, "line\r\n");
  EXPECT_EQ(readFile(files, path), "line\r\n");
  EXPECT_TRUE(files.exists(path));
  EXPECT_EQ(files.remove(path), 0);
  EXPECT_FALSE(files.exists(path));
}

TEST(WindowsFileSystem, AFileHeldOpenByAnotherProgramIsReportedAndKept) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  const std::string path = scratch.path() + "\\12x.dep";
  writeFile(files, path, "old\r\n");
  // As a spreadsheet holds a file it shows: open, shared for reading only.
  const HANDLE held = ::CreateFileW(widePath(path)->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::string temporary;
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(files.createTemporaryFile(path + ".", temporary, file), 0);
  ASSERT_EQ(file->append(std::string_view("new\r\n")), 0);
  ASSERT_EQ(file->close(), 0);
  const FileError error = files.rename(temporary, path);
  EXPECT_TRUE(error == kFileInUse || error == EACCES) << error;
  ::CloseHandle(held);
  EXPECT_EQ(readFile(files, path), "old\r\n");
  EXPECT_EQ(fileErrorText(kFileInUse), "the file is in use by another program");
}

// POSIX renames over and removes a read-only file as any other (the folder decides); so does
// this file system, and a failed rename leaves the old file read-only.
TEST(WindowsFileSystem, AReadOnlyFileLeavesItsModeToTheNewOne) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  const std::string path = scratch.path() + "\\new.dep";
  writeFile(files, path, "x");
  FileStatus readOnly;
  readOnly.mode = 0444;
  ASSERT_EQ(files.setModeAndOwner(path, readOnly), 0);
  FileStatus status;
  ASSERT_EQ(files.status(path, status), 0);
  EXPECT_EQ(status.mode, 0444u);
  EXPECT_EQ(files.rename(scratch.path() + "\\missing", path), ENOENT);
  ASSERT_EQ(files.status(path, status), 0);
  EXPECT_EQ(status.mode, 0444u);
  writeFile(files, path, "new\r\n");
  EXPECT_EQ(readFile(files, path), "new\r\n");
  ASSERT_EQ(files.setModeAndOwner(path, readOnly), 0);
  EXPECT_EQ(files.remove(path), 0);
  EXPECT_FALSE(files.exists(path));
  writeFile(files, path, "x");
  readOnly.mode = 0644;
  ASSERT_EQ(files.setModeAndOwner(path, readOnly), 0);
  ASSERT_EQ(files.status(path, status), 0);
  EXPECT_EQ(status.mode, 0666u);
}

// Another program's handle keeps a rename from replacing the file even when it shares the
// file's deletion (a command's output redirected to it does).
TEST(WindowsFileSystem, AFileAnotherProgramHoldsOpenCannotBeReplaced) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  const std::string path = scratch.path() + "\\12x.dep";
  EXPECT_EQ(files.checkReplaceable(path), 0);  // nothing to replace
  writeFile(files, path, "old\r\n");
  EXPECT_EQ(files.checkReplaceable(path), 0);
  FileStatus readOnly;
  readOnly.mode = 0444;
  ASSERT_EQ(files.setModeAndOwner(path, readOnly), 0);
  EXPECT_EQ(files.checkReplaceable(path), 0);
  const DWORD sharings[] = {FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
  for (const DWORD sharing : sharings) {
    const HANDLE held = ::CreateFileW(widePath(path)->c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(files.checkReplaceable(path), kFileInUse) << sharing;
    std::string temporary;
    std::unique_ptr<WritableFile> file;
    ASSERT_EQ(files.createTemporaryFile(path + ".", temporary, file), 0);
    ASSERT_EQ(file->close(), 0);
    EXPECT_NE(files.rename(temporary, path), 0) << sharing;
    EXPECT_EQ(files.remove(temporary), 0);
    ::CloseHandle(held);
  }
  EXPECT_EQ(files.checkReplaceable(path), 0);
}

// A folder is listed as the first temporary file is created in it. A name the listing did not
// hold (letters compared without regard to case) may not exist, and a rename to it replaces
// nothing: a file another program created after the listing stays, and the name may exist from
// then on, so that a later rename replaces the file.
TEST(WindowsFileSystem, ARenameToANameTheListingDidNotHoldReplacesNothing) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  const auto writeDirectly = [](const std::string& path, std::string_view content) {
    const HANDLE created = ::CreateFileW(widePath(path)->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(created, content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
    ::CloseHandle(created);
  };
  writeDirectly(scratch.path() + "\\1x.dep", "listed");
  const std::string path = scratch.path() + "\\1y.dep";
  std::string temporary;
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(files.createTemporaryFile(path, temporary, file), 0);
  ASSERT_EQ(file->append(std::string_view("new")), 0);
  ASSERT_EQ(file->close(), 0);
  EXPECT_TRUE(files.mayExist(scratch.path() + "\\1X.DEP"));
  EXPECT_FALSE(files.mayExist(path));
  EXPECT_TRUE(files.mayExist(scratch.path() + "\\elsewhere\\1y.dep"));  // a folder not listed
  writeDirectly(scratch.path() + "\\1Y.DEP", "late");
  EXPECT_EQ(files.rename(temporary, path), EEXIST);
  EXPECT_EQ(readFile(files, path), "late");
  EXPECT_TRUE(files.mayExist(path));
  EXPECT_EQ(files.rename(temporary, path), 0);
  EXPECT_EQ(readFile(files, path), "new");
}

// A look-up of a new name passes over the finished files alone: the temporaries are made in
// folders of this process's own, 256 to a folder, each gone once the last of its files is
// renamed or removed.
TEST(WindowsFileSystem, TemporariesLiveInFoldersOfTheirOwnUntilTheLastGoes) {
  ScratchFolder scratch;
  WindowsFileSystem files;
  std::vector<std::string> temporaries(257);
  std::vector<std::unique_ptr<WritableFile>> written(temporaries.size());
  for (std::size_t i = 0; i < temporaries.size(); ++i) {
    ASSERT_EQ(files.createTemporaryFile(pathIn(scratch.path(), std::to_string(i + 1) + "x.dep"), temporaries[i],
                                        written[i]),
              0);
  }
  const std::string first = folderOf(temporaries.front());
  const std::string second = folderOf(temporaries.back());
  EXPECT_EQ(folderOf(temporaries[255]), first);
  EXPECT_NE(second, first);
  EXPECT_EQ(folderOf(first), scratch.path());
  EXPECT_TRUE(fileNameOf(temporaries.front()).starts_with("1x.dep.qtv-"));
  const auto owner = temporaryOwner(fileNameOf(first));
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->processId, ::GetCurrentProcessId());
  std::vector<std::string> expected{std::string(fileNameOf(first)), std::string(fileNameOf(second))};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(scratch.path()), expected);

  ASSERT_EQ(written.front()->append(std::string_view("x")), 0);
  ASSERT_EQ(written.front()->close(), 0);
  ASSERT_EQ(files.rename(temporaries.front(), scratch.path() + "\\1x.dep"), 0);
  for (std::size_t i = 1; i < 256; ++i) {
    written[i].reset();
    ASSERT_EQ(files.remove(temporaries[i]), 0);
  }
  EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"1x.dep", std::string(fileNameOf(second))}));
  written.back().reset();
  ASSERT_EQ(files.remove(temporaries.back()), 0);
  EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"1x.dep"});

  // The next temporary gets a folder again.
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(files.createTemporaryFile(scratch.path() + "\\2x.dep", temporaries.front(), file), 0);
  EXPECT_TRUE(files.isDirectory(folderOf(temporaries.front())));
  file.reset();
  ASSERT_EQ(files.remove(temporaries.front()), 0);
  EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"1x.dep"});
}

// What a process ended outright left, a folder of temporaries and a temporary beside the history
// files (as older runs made them), goes as a run first writes into the folder; what is not ours,
// or a live process's, stays.
TEST(WindowsFileSystem, ARunRemovesTheTemporariesOfAProcessThatIsGone) {
  ScratchFolder scratch;
  // A process id that no process has now: one that ran and ended.
  wchar_t commandLine[] = L"cmd.exe /c exit";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION ended{};
  ASSERT_TRUE(::CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &ended));
  ::WaitForSingleObject(ended.hProcess, INFINITE);
  ::CloseHandle(ended.hThread);
  ::CloseHandle(ended.hProcess);
  const std::string host = thisProcessOwner().host;
  const std::string dead = temporaryInfix({host, ended.dwProcessId});
  const std::string live = temporaryInfix({host, ::GetCurrentProcessId()});
  const auto make = [](const std::string& path) {
    const HANDLE created = ::CreateFileW(widePath(path)->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_READONLY, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE) << path;
    ::CloseHandle(created);
  };
  const std::string deadFolder = scratch.path() + "\\temporaries" + dead + "a.tmp";
  ASSERT_TRUE(::CreateDirectoryW(widePath(deadFolder)->c_str(), nullptr));
  make(deadFolder + "\\1x.dep" + dead + "b.tmp");
  make(scratch.path() + "\\1y.dep" + dead + "c.tmp");
  make(scratch.path() + "\\1z.dep" + live + "d.tmp");
  make(scratch.path() + "\\notes.tmp");

  WindowsFileSystem files;
  std::string temporary;
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(files.createTemporaryFile(scratch.path() + "\\2x.dep", temporary, file), 0);
  file.reset();
  ASSERT_EQ(files.remove(temporary), 0);
  EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"1z.dep" + live + "d.tmp", "notes.tmp"}));
}

// Ctrl-C in a console of the child's own (Wine gives it one without a display), so that it
// reaches the child and not this process. Ctrl-Break and the closing of the console run the
// same handler; Wine sends neither to a console without a window.
TEST(ConsoleEvents, CtrlCRemovesTheTemporaryFilesAndKeepsTheRenamedOnes) {
  wchar_t self[MAX_PATH + 1];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  ASSERT_GT(length, 0u);
  const std::wstring child = std::filesystem::path(std::wstring(self, length)).parent_path() / L"console_event_child.exe";
  ScratchFolder scratch;
  std::wstring commandLine = L"\"" + child + L"\" \"" + *wideText(scratch.path()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessW(child.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                               nullptr, &startup, &process))
      << ::GetLastError();
  ASSERT_EQ(::WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // The status a shell gives a run SIGINT ended (Windows's own handler would end it with
  // STATUS_CONTROL_C_EXIT, Wine's with 0).
  EXPECT_EQ(status, 130u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(*wideText(scratch.path()))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"2x.dep"});
}

}  // namespace
}  // namespace qtv
