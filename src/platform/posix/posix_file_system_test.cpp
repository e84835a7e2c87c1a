#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/termination_cleanup.h"
#include "file_system_contract.h"
#include "temporary_directory.h"

namespace qtv {
namespace {

using test::readTextFile;
using test::TemporaryDirectory;
using test::writeTextFile;

struct PosixHarness {
  FileSystem& files() { return posix; }
  std::string path(const std::string& name) { return directory.file(name); }
  void addFile(const std::string& name, const std::string& contents) { writeTextFile(path(name), contents); }
  void addDirectory(const std::string& name) { std::filesystem::create_directory(path(name)); }
  void addSymbolicLink(const std::string& name, const std::string& target) {
    std::filesystem::create_symlink(target, path(name));
  }
  // A FIFO without a writer would block a plain open or read for ever.
  void addSpecialFile(const std::string& name) { ASSERT_EQ(::mkfifo(path(name).c_str(), 0600), 0); }
  std::optional<std::string> contents(const std::string& name) {
    if (!std::filesystem::exists(path(name))) return std::nullopt;
    return readTextFile(path(name));
  }
  TemporaryDirectory directory;
  PosixFileSystem posix;
};
using namespace contract;  // NOLINT: the suite's own names, as the macro wants them
INSTANTIATE_TYPED_TEST_SUITE_P(Posix, FileSystemContract, PosixHarness);

class PosixFileSystemTest : public ::testing::Test {
 protected:
  TemporaryDirectory directory;
  PosixFileSystem files;
};

// A file that shrank after it was opened keeps its size as opened and reads short.
TEST_F(PosixFileSystemTest, SeesAFileThatShrankAsEnded) {
  writeTextFile(directory.file("data"), "0123456789");
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(files.openForReading(directory.file("data"), file), 0);
  ASSERT_EQ(::truncate(directory.file("data").c_str(), 5), 0);
  EXPECT_EQ(file->size(), 10u);  // as opened
  std::string out(4, '\0');
  std::size_t bytesRead = 0;
  ASSERT_EQ(file->read(3, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 2u);
  ASSERT_EQ(file->read(7, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 0u);
}

TEST_F(PosixFileSystemTest, KnowsTheCurrentDirectory) {
  const auto current = files.currentDirectory();
  ASSERT_TRUE(current);
  EXPECT_EQ(*current, std::filesystem::current_path().string());
}

TEST_F(PosixFileSystemTest, ReportsTheFileSizeLimitAsEfbigAfterWritingWhatFits) {
  // Without the signal ignored, the process would be killed by SIGXFSZ.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit limit{}, saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  limit = saved;
  limit.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

  std::string path;
  std::unique_ptr<WritableFile> file;
  const FileError created = files.createTemporaryFile(directory.file("big"), path, file);
  const FileError appended = created == 0 ? file->append(std::string(3000, 'x')) : created;

  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(appended, EFBIG);
  EXPECT_EQ(std::filesystem::file_size(path), 1000u);
}

// A child creates temporaries, renames one in place, and is ended by `signal`: the temporary
// still unnamed is gone, the renamed file stays, and the child's status names the signal.
TEST_F(PosixFileSystemTest, ATerminationSignalRemovesTheTemporariesStillUnnamed) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string kept, left;
      std::unique_ptr<WritableFile> a, b;
      if (files.createTemporaryFile(directory.file("kept.tmp"), kept, a) != 0 ||
          files.createTemporaryFile(directory.file("left.tmp"), left, b) != 0 ||
          files.rename(kept, directory.file("kept")) != 0) {
        ::_exit(3);
      }
      ::raise(signal);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"kept"});
    std::filesystem::remove(directory.file("kept"));
  }
}

// Once a run of 5 nodes is announced, a signal after the renames of two nodes' files says so on
// standard error, in one line; a single rename (a picture, say) is no node.
TEST_F(PosixFileSystemTest, AnInterruptedRunSaysHowManyNodesItPutInPlace) {
  const std::string errors = directory.file("errors");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int output = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (output < 0 || ::dup2(output, STDERR_FILENO) < 0) ::_exit(3);
    armInterruptionNote(5);
    for (const char* name : {"1x.dep", "2x.dep", "picture.png"}) {
      std::string temporary;
      std::unique_ptr<WritableFile> file;
      if (files.createTemporaryFile(directory.file(name) + ".tmp", temporary, file) != 0) ::_exit(3);
      const std::pair<std::string, std::string> renames[] = {{temporary, directory.file(name)}};
      std::size_t renamed = 0;
      const FileError error = name == std::string("picture.png") ? files.rename(temporary, directory.file(name))
                                                                 : files.renameTogether(renames, renamed);
      if (error != 0) ::_exit(3);
    }
    ::raise(SIGINT);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  std::ifstream in(errors);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "qtv: interrupted: 2 of 5 nodes written; their files are in place, the others untouched\n");
}

}  // namespace
}  // namespace qtv
