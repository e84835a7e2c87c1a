/*
 * Checks that FaultyFileSystem fails the chosen call of a kind once or from then on, cuts reads
 * short, places read faults at a byte of one file, and logs the calls that change files in order.
 * Each test wraps a MemoryFileSystem holding /w and a ten-byte /w/data. Most tests repeat
 * createAndAppend, whose calls are of the CreateTemporaryFile, Append, Sync and Close kinds in
 * turn.
 */
#include "faulty_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "memory_file_system.h"

namespace qtv {
namespace {

// Creates, writes, syncs and closes a temporary file in /w; the first error.
FileError createAndAppend(FileSystem& files, std::string& path) {
  std::unique_ptr<WritableFile> file;
  // Each step returns at the first error, so a failed step leaves the later kinds uncalled in that
  // round. Under the memory file system the temporary is named /w/t.tmpN.
  if (const FileError error = files.createTemporaryFile("/w/t", path, file)) return error;
  if (const FileError error = file->append(std::string_view("ab"))) return error;
  if (const FileError error = file->sync()) return error;
  return file->close();
}

class FaultyFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory.addDirectory("/w");
    memory.addFile("/w/data", "0123456789");
  }
  MemoryFileSystem memory;
  FaultyFileSystem files{memory};
};

TEST_F(FaultyFileSystemTest, FailsExactlyTheChosenCallOfAKind) {
  const struct {
    FileCall call;
    FileError error;
  } cases[] = {{FileCall::CreateTemporaryFile, EACCES},
               {FileCall::Append, ENOSPC},
               {FileCall::Sync, EIO},
               {FileCall::Close, EIO}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    // A fresh disk and wrapper for each case, so the counts and the fault of an earlier case do
    // not carry over and the second call of each kind falls in the second round.
    MemoryFileSystem disk;
    disk.addDirectory("/w");
    FaultyFileSystem faulty(disk);
    faulty.fail(c.call, 2, c.error);
    std::string path;
    EXPECT_EQ(createAndAppend(faulty, path), 0);
    EXPECT_EQ(createAndAppend(faulty, path), c.error);
    EXPECT_EQ(createAndAppend(faulty, path), 0);
    // Each of the three rounds makes one call of the kind, and the failed one is counted too.
    EXPECT_EQ(faulty.count(c.call), 3);
  }
}

TEST_F(FaultyFileSystemTest, APersistingFaultFailsEveryLaterCallToo) {
  files.fail(FileCall::Append, 2, ENOSPC, true);
  std::string path;
  EXPECT_EQ(createAndAppend(files, path), 0);
  EXPECT_EQ(memory.contents(path), "ab");
  EXPECT_EQ(createAndAppend(files, path), ENOSPC);
  // path names the second temporary, made before its append failed. The failed append never
  // reached the memory file system, so that file stays empty.
  EXPECT_EQ(memory.contents(path), "");
  EXPECT_EQ(createAndAppend(files, path), ENOSPC);
}

TEST_F(FaultyFileSystemTest, AShortReadDeliversPartOfTheBytesAsIfTheFileEnded) {
  files.fail(FileCall::Read, 1, kShortRead);
  files.fail(FileCall::Read, 2, EIO);
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(files.openForReading("/w/data", file), 0);
  std::string out(8, '\0');
  std::size_t bytesRead = 0;
  ASSERT_EQ(file->read(0, out, bytesRead), 0);
  // The short read delivers four of the eight bytes asked for, the first four of the file, with no
  // error.
  EXPECT_EQ(bytesRead, 4u);
  EXPECT_EQ(out.substr(0, 4), "0123");
  EXPECT_EQ(file->read(0, out, bytesRead), EIO);
  EXPECT_EQ(bytesRead, 0u);
  // With both faults used up, offset 2 reads eight bytes, exactly the rest of the ten-byte file.
  ASSERT_EQ(file->read(2, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 8u);
  EXPECT_EQ(out, "23456789");
}

// A read fault lies at a byte of one file: every read of that file taking the byte fails, in
// whatever order the reads come; a short one delivers the bytes before it.
TEST_F(FaultyFileSystemTest, AReadFaultLiesAtAByteOfOneFile) {
  memory.addFile("/w/other", "abcdefghij");
  files.failReadAt("/w/data", 5, EIO);
  files.failReadAt("/w/other", 6, kShortRead);
  std::unique_ptr<ReadableFile> data, other;
  ASSERT_EQ(files.openForReading("/w/data", data), 0);
  ASSERT_EQ(files.openForReading("/w/other", other), 0);
  std::string out(4, '\0');
  std::size_t bytesRead = 0;
  // A four-byte read at 2 covers bytes 2 to 5 and takes the faulty byte 5. The reads at 6 and at 1
  // cover 6 to 9 and 1 to 4, so they miss it whatever the order of the reads.
  EXPECT_EQ(data->read(2, out, bytesRead), EIO);
  EXPECT_EQ(data->read(5, out, bytesRead), EIO);
  EXPECT_EQ(data->read(6, out, bytesRead), 0);
  EXPECT_EQ(out, "6789");
  EXPECT_EQ(data->read(1, out, bytesRead), 0);
  EXPECT_EQ(out, "1234");
  EXPECT_EQ(other->read(0, out, bytesRead), 0);
  // Bytes 3 to 6 take byte 6 of /w/other, so only bytes 3 to 5 come back, and the read still
  // reports success.
  EXPECT_EQ(other->read(3, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 3u);
  EXPECT_EQ(out.substr(0, 3), "def");
}

TEST_F(FaultyFileSystemTest, FailsRenamesAndOpensAndLogsWhatChangesFiles) {
  files.fail(FileCall::Rename, 1, EIO);
  files.fail(FileCall::OpenForReading, 1, EACCES);
  std::string path;
  ASSERT_EQ(createAndAppend(files, path), 0);
  EXPECT_EQ(files.rename(path, "/w/data"), EIO);
  EXPECT_EQ(memory.contents("/w/data"), "0123456789");
  EXPECT_EQ(files.rename(path, "/w/data"), 0);
  EXPECT_EQ(files.syncDirectory("/w"), 0);
  std::unique_ptr<ReadableFile> file;
  EXPECT_EQ(files.openForReading("/w/data", file), EACCES);
  EXPECT_EQ(files.openForReading("/w/data", file), 0);
  // The failed rename is logged as well as the successful one. The append and both opens leave no
  // entry.
  const std::vector<std::string> expected{"create " + path,
                                          "sync " + path,
                                          "close " + path,
                                          "rename " + path + " /w/data",
                                          "rename " + path + " /w/data",
                                          "sync directory /w"};
  EXPECT_EQ(files.log(), expected);
}

}  // namespace
}  // namespace qtv
