/*
 * Checks the in-memory file system's error codes and open-file behaviour on a small tree under /w,
 * which gtest rebuilds in SetUp for every test. It then runs the shared file-system contract suite
 * against the same class through a harness that names entries relative to /w.
 */
#include "memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "file_system_contract.h"

namespace qtv {
namespace {

class MemoryFileSystemTest : public ::testing::Test {
 protected:
  // Adds one entry of each kind the tests need: a four-byte plain file, a directory, a special
  // file, a link to the plain file, and a link whose relative target is its own name.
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

// A link that leads to itself names nothing; a file without read permission is refused.
TEST_F(MemoryFileSystemTest, RefusesALinkLoopAndAFileItMayNotRead) {
  std::unique_ptr<ReadableFile> file;
  // The self-link never resolves to an entry, so opening it is expected to report ENOENT.
  EXPECT_EQ(files.openForReading("/w/loop", file), ENOENT);
  std::string contents;
  // Mode 0200 leaves only owner write permission, so the read below must be refused with EACCES.
  files.setMode("/w/comdin.dat", 0200);
  EXPECT_EQ(files.readSmallFile("/w/comdin.dat", 100, contents), EACCES);
}

// The handle was opened while the file held four bytes. size() still says 4 after the shrink to 2,
// but a read at 0 into a four-byte buffer gets only "te", and a read at offset 3 gets 0 bytes.
// bytesRead starts at 9 to show that each read overwrites it.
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

TEST_F(MemoryFileSystemTest, RefusesNewNamesWhereTheyCannotBeMade) {
  std::string path;
  std::unique_ptr<WritableFile> file;
  EXPECT_EQ(files.createTemporaryFile("/nowhere/x", path, file), ENOENT);
  EXPECT_EQ(files.createTemporaryFile("/w/comdin.dat/x", path, file), ENOTDIR);
  // Mode 0555 takes write permission away from /w, so creating, renaming and removing inside it
  // fail with EACCES. Mode 0755 gives it back before the checks on entry kinds.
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

// The owner and group are copied with the mode.
TEST_F(MemoryFileSystemTest, CopiesTheOwnerWithTheMode) {
  FileStatus like;
  like.mode = 0640;
  like.owner = 1000;
  like.group = 100;
  ASSERT_EQ(files.setModeAndOwner("/w/comdin.dat", like), 0);
  FileStatus status;
  ASSERT_EQ(files.status("/w/comdin.dat", status), 0);
  EXPECT_EQ(status.owner, 1000u);
  EXPECT_EQ(status.group, 100u);
}

// Adapts MemoryFileSystem to the contract suite, which passes bare names; each name is placed
// under the /w directory the constructor makes.
struct MemoryHarness {
  MemoryHarness() { memory.addDirectory("/w"); }
  FileSystem& files() { return memory; }
  std::string path(const std::string& name) { return "/w/" + name; }
  void addFile(const std::string& name, const std::string& contents) { memory.addFile(path(name), contents); }
  void addDirectory(const std::string& name) { memory.addDirectory(path(name)); }
  void addSymbolicLink(const std::string& name, const std::string& target) { memory.addSymbolicLink(path(name), target); }
  void addSpecialFile(const std::string& name) { memory.addSpecialFile(path(name)); }
  std::optional<std::string> contents(const std::string& name) { return memory.contents(path(name)); }
  MemoryFileSystem memory;
};
using namespace contract;  // NOLINT: the suite's own names, as the macro wants them
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, FileSystemContract, MemoryHarness);

}  // namespace
}  // namespace qtv
