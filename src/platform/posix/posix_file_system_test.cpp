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

#include "platform/posix/termination_cleanup.h"
#include "temporary_directory.h"

namespace qtv {
namespace {

using test::readTextFile;
using test::TemporaryDirectory;
using test::writeTextFile;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  TemporaryDirectory directory;
  PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, RefusesWhatIsNotARegularFileBeforeReadingIt) {
  // A FIFO without a writer would block a plain open or read for ever.
  ASSERT_EQ(::mkfifo(directory.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(directory.file("folder"));
  std::filesystem::create_symlink("fifo", directory.file("link-to-fifo"));
  const struct {
    const char* name;
    FileError expected;
  } cases[] = {{"fifo", EINVAL}, {"link-to-fifo", EINVAL}, {"folder", EISDIR}, {"missing", ENOENT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ReadableFile> file;
    EXPECT_EQ(files.openForReading(directory.file(c.name), file), c.expected);
    EXPECT_EQ(file, nullptr);
    std::string contents;
    EXPECT_EQ(files.readSmallFile(directory.file(c.name), 100, contents), c.expected);
  }
}

TEST_F(PosixFileSystemTest, ReadsByteRangesAndSeesAFileThatShrankAsEnded) {
  writeTextFile(directory.file("data"), "0123456789");
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(files.openForReading(directory.file("data"), file), 0);
  EXPECT_EQ(file->size(), 10u);
  file->adviseSequential(2, 8);
  std::string out(4, '\0');
  std::size_t bytesRead = 0;
  ASSERT_EQ(file->read(3, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 4u);
  EXPECT_EQ(out, "3456");
  ASSERT_EQ(file->read(8, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 2u);
  EXPECT_EQ(out.substr(0, 2), "89");

  ASSERT_EQ(::truncate(directory.file("data").c_str(), 5), 0);
  EXPECT_EQ(file->size(), 10u);  // as opened
  ASSERT_EQ(file->read(3, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 2u);
  ASSERT_EQ(file->read(7, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 0u);
}

TEST_F(PosixFileSystemTest, ReadsASmallFileUpToItsLimit) {
  writeTextFile(directory.file("small"), "abcdef");
  std::string contents;
  EXPECT_EQ(files.readSmallFile(directory.file("small"), 6, contents), 0);
  EXPECT_EQ(contents, "abcdef");
  EXPECT_EQ(files.readSmallFile(directory.file("small"), 5, contents), EFBIG);
  writeTextFile(directory.file("empty"), "");
  EXPECT_EQ(files.readSmallFile(directory.file("empty"), 5, contents), 0);
  EXPECT_EQ(contents, "");
}

TEST_F(PosixFileSystemTest, CreatesTemporaryFilesForTheOwnerOnlyWithDistinctNames) {
  const std::string prefix = directory.file("1x.dep.tmp");
  std::string first, second;
  std::unique_ptr<WritableFile> a, b;
  ASSERT_EQ(files.createTemporaryFile(prefix, first, a), 0);
  ASSERT_EQ(files.createTemporaryFile(prefix, second, b), 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with(prefix));
  FileStatus status;
  ASSERT_EQ(files.status(first, status), 0);
  EXPECT_TRUE(status.isRegular);
  EXPECT_EQ(status.mode, 0600u);

  ASSERT_EQ(a->append(std::string_view("line\r\n")), 0);
  ASSERT_EQ(a->append(std::string_view("more")), 0);
  EXPECT_EQ(a->sync(), 0);
  EXPECT_EQ(a->close(), 0);
  EXPECT_EQ(a->close(), 0);
  EXPECT_EQ(a->append(std::string_view("x")), EBADF);
  EXPECT_EQ(readTextFile(first), "line\r\nmore");
}

TEST_F(PosixFileSystemTest, RenameReplacesASymbolicLinkNotWhatItPointsTo) {
  writeTextFile(directory.file("elsewhere"), "keep");
  std::filesystem::create_symlink(directory.file("elsewhere"), directory.file("1x.dep"));
  writeTextFile(directory.file("new"), "new");
  FileStatus status;
  ASSERT_EQ(files.status(directory.file("1x.dep"), status), 0);
  EXPECT_TRUE(status.isSymbolicLink);

  ASSERT_EQ(files.rename(directory.file("new"), directory.file("1x.dep")), 0);
  ASSERT_EQ(files.status(directory.file("1x.dep"), status), 0);
  EXPECT_TRUE(status.isRegular);
  EXPECT_EQ(readTextFile(directory.file("1x.dep")), "new");
  EXPECT_EQ(readTextFile(directory.file("elsewhere")), "keep");
  EXPECT_EQ(files.remove(directory.file("1x.dep")), 0);
  EXPECT_EQ(files.remove(directory.file("1x.dep")), ENOENT);
}

TEST_F(PosixFileSystemTest, GivesAFileTheModeOfAnotherButNeverFollowsALink) {
  writeTextFile(directory.file("file"), "");
  FileStatus like;
  like.mode = 0640;
  like.owner = ::getuid();
  like.group = ::getgid();
  ASSERT_EQ(files.setModeAndOwner(directory.file("file"), like), 0);
  FileStatus status;
  ASSERT_EQ(files.status(directory.file("file"), status), 0);
  EXPECT_EQ(status.mode, 0640u);

  std::filesystem::create_symlink(directory.file("file"), directory.file("link"));
  like.mode = 0604;
  EXPECT_EQ(files.setModeAndOwner(directory.file("link"), like), ELOOP);
  ASSERT_EQ(files.status(directory.file("file"), status), 0);
  EXPECT_EQ(status.mode, 0640u);
}

TEST_F(PosixFileSystemTest, SyncsADirectoryAndKnowsDirectories) {
  writeTextFile(directory.file("file"), "");
  EXPECT_EQ(files.syncDirectory(directory.path()), 0);
  EXPECT_EQ(files.syncDirectory(directory.file("file")), ENOTDIR);
  EXPECT_TRUE(files.isDirectory(directory.path()));
  EXPECT_FALSE(files.isDirectory(directory.file("file")));
  EXPECT_TRUE(files.exists(directory.file("file")));
  EXPECT_FALSE(files.exists(directory.file("missing")));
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

TEST_F(PosixFileSystemTest, RenamesTogetherUntilTheFirstFailure) {
  writeTextFile(directory.file("a.tmp"), "a");
  writeTextFile(directory.file("c.tmp"), "c");
  const std::pair<std::string, std::string> renames[] = {
      {directory.file("a.tmp"), directory.file("a")},
      {directory.file("b.tmp"), directory.file("b")},
      {directory.file("c.tmp"), directory.file("c")}};
  std::size_t renamed = 9;
  EXPECT_EQ(files.renameTogether(renames, renamed), ENOENT);
  EXPECT_EQ(renamed, 1u);
  EXPECT_EQ(directory.entries(), (std::vector<std::string>{"a", "c.tmp"}));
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
