#include "memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace qtv {
namespace {

class MemoryFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.addDirectory("/w");
    files.addFile("/w/comdin.dat", "text");
    files.addDirectory("/w/folder");
    files.addSpecialFile("/w/fifo");
    files.addSymbolicLink("/w/link", "comdin.dat");
    files.addSymbolicLink("/w/loop", "loop");
  }
  MemoryFileSystem files;
};

TEST_F(MemoryFileSystemTest, OpensOnlyRegularFilesFollowingLinks) {
  const struct {
    const char* path;
    FileError expected;
  } cases[] = {{"/w/comdin.dat", 0},  {"/w/link", 0},         {"/w/folder", EISDIR},
               {"/w/fifo", EINVAL},   {"/w/missing", ENOENT}, {"/w/loop", ENOENT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<ReadableFile> file;
    EXPECT_EQ(files.openForReading(c.path, file), c.expected);
    std::string contents;
    EXPECT_EQ(files.readSmallFile(c.path, 100, contents), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(contents, "text");
    }
  }
  std::string contents;
  EXPECT_EQ(files.readSmallFile("/w/comdin.dat", 3, contents), EFBIG);
  files.setMode("/w/comdin.dat", 0200);
  EXPECT_EQ(files.readSmallFile("/w/comdin.dat", 100, contents), EACCES);
}

TEST_F(MemoryFileSystemTest, AnOpenFileKeepsItsSizeButReadsWhatIsLeftAfterShrinking) {
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(files.openForReading("/w/comdin.dat", file), 0);
  files.resizeFile("/w/comdin.dat", 2);
  EXPECT_EQ(file->size(), 4u);
  std::string out(4, '\0');
  std::size_t bytesRead = 9;
  ASSERT_EQ(file->read(0, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 2u);
  EXPECT_EQ(out.substr(0, 2), "te");
  ASSERT_EQ(file->read(3, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 0u);
}

TEST_F(MemoryFileSystemTest, WritesATemporaryFileAndRenamesItOverALinkItself) {
  std::string path;
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(files.createTemporaryFile("/w/1x.dep.tmp", path, file), 0);
  EXPECT_TRUE(path.starts_with("/w/1x.dep.tmp"));
  ASSERT_EQ(file->append(std::string_view("abc")), 0);
  ASSERT_EQ(file->sync(), 0);
  ASSERT_EQ(file->close(), 0);
  EXPECT_EQ(file->append(std::string_view("x")), EBADF);
  FileStatus status;
  ASSERT_EQ(files.status(path, status), 0);
  EXPECT_EQ(status.mode, 0600u);
  EXPECT_EQ(status.size, 3u);

  ASSERT_EQ(files.rename(path, "/w/link"), 0);
  EXPECT_EQ(files.contents("/w/link"), "abc");
  EXPECT_EQ(files.contents("/w/comdin.dat"), "text");
  EXPECT_EQ(files.contents(path), std::nullopt);
}

TEST_F(MemoryFileSystemTest, RefusesNewNamesWhereTheyCannotBeMade) {
  std::string path;
  std::unique_ptr<WritableFile> file;
  EXPECT_EQ(files.createTemporaryFile("/nowhere/x", path, file), ENOENT);
  EXPECT_EQ(files.createTemporaryFile("/w/comdin.dat/x", path, file), ENOTDIR);
  files.setMode("/w", 0555);
  EXPECT_EQ(files.createTemporaryFile("/w/x", path, file), EACCES);
  EXPECT_EQ(files.rename("/w/comdin.dat", "/w/other"), EACCES);
  EXPECT_EQ(files.remove("/w/comdin.dat"), EACCES);
  files.setMode("/w", 0755);
  EXPECT_EQ(files.rename("/w/comdin.dat", "/w/folder"), EISDIR);
  EXPECT_EQ(files.rename("/w/folder", "/w/comdin.dat"), ENOTDIR);
  EXPECT_EQ(files.rename("/w/missing", "/w/other"), ENOENT);
  EXPECT_EQ(files.remove("/w/folder"), EISDIR);
  EXPECT_EQ(files.syncDirectory("/w/comdin.dat"), ENOTDIR);
  EXPECT_EQ(files.syncDirectory("/w"), 0);
}

TEST_F(MemoryFileSystemTest, CopiesModeAndOwnerButNotThroughALink) {
  FileStatus like;
  like.mode = 0640;
  like.owner = 1000;
  like.group = 100;
  ASSERT_EQ(files.setModeAndOwner("/w/comdin.dat", like), 0);
  FileStatus status;
  ASSERT_EQ(files.status("/w/comdin.dat", status), 0);
  EXPECT_EQ(status.mode, 0640u);
  EXPECT_EQ(status.owner, 1000u);
  EXPECT_EQ(status.group, 100u);
  EXPECT_EQ(files.setModeAndOwner("/w/link", like), ELOOP);
  ASSERT_EQ(files.status("/w/link", status), 0);
  EXPECT_TRUE(status.isSymbolicLink);
  EXPECT_TRUE(files.exists("/w/link"));
  EXPECT_FALSE(files.exists("/w/loop"));
  EXPECT_TRUE(files.isDirectory("/w/folder"));
  EXPECT_FALSE(files.isDirectory("/w/fifo"));
}

}  // namespace
}  // namespace qtv
