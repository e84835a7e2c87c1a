#pragma once
// What every FileSystem promises, as one typed test suite that each implementation
// instantiates with a harness that makes the entries the tests need:
//
//   struct Harness {
//     FileSystem& files();
//     std::string path(const std::string& name);   // of an entry in a scratch folder
//     void addFile(const std::string& name, const std::string& contents);
//     void addDirectory(const std::string& name);
//     void addSymbolicLink(const std::string& name, const std::string& target);  // a name beside it
//     void addSpecialFile(const std::string& name);  // a FIFO: opening it would block
//     std::optional<std::string> contents(const std::string& name);
//   };
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.h"

namespace qtv::contract {

template <typename Harness>
class FileSystemContract : public ::testing::Test {
 protected:
  Harness harness;
  FileSystem& files() { return harness.files(); }
  std::string path(const std::string& name) { return harness.path(name); }
};

TYPED_TEST_SUITE_P(FileSystemContract);

// Only a regular file, or a link to one, is opened or read; what is not is refused before
// anything is read, and a small file is read up to its limit.
TYPED_TEST_P(FileSystemContract, OpensAndReadsOnlyRegularFiles) {
  auto& h = this->harness;
  h.addFile("data", "0123456789");
  h.addFile("empty", "");
  h.addDirectory("folder");
  h.addSpecialFile("fifo");
  h.addSymbolicLink("link", "data");
  h.addSymbolicLink("link-to-fifo", "fifo");
  const struct {
    const char* name;
    FileError expected;
  } cases[] = {{"data", 0},          {"link", 0},          {"empty", 0},         {"folder", EISDIR},
               {"fifo", EINVAL},     {"link-to-fifo", EINVAL}, {"missing", ENOENT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ReadableFile> file;
    EXPECT_EQ(this->files().openForReading(this->path(c.name), file), c.expected);
    EXPECT_EQ(file == nullptr, c.expected != 0);
    std::string contents;
    EXPECT_EQ(this->files().readSmallFile(this->path(c.name), 100, contents), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(contents, *h.contents(c.name == std::string("link") ? "data" : c.name));
    }
  }
  std::string contents;
  EXPECT_EQ(this->files().readSmallFile(this->path("data"), 10, contents), 0);
  EXPECT_EQ(this->files().readSmallFile(this->path("data"), 9, contents), EFBIG);
}

// Byte ranges are read where they lie; past the end a read comes back short.
TYPED_TEST_P(FileSystemContract, ReadsByteRanges) {
  this->harness.addFile("data", "0123456789");
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(this->files().openForReading(this->path("data"), file), 0);
  EXPECT_EQ(file->size(), 10u);
  file->advise(FileAccess::Random);
  std::string out(4, '\0');
  std::size_t bytesRead = 0;
  ASSERT_EQ(file->read(3, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 4u);
  EXPECT_EQ(out, "3456");
  ASSERT_EQ(file->read(8, out, bytesRead), 0);
  EXPECT_EQ(bytesRead, 2u);
  EXPECT_EQ(out.substr(0, 2), "89");
}

// A temporary file is the owner's alone, has a name of its own, takes what is appended and
// nothing after it is closed; room set aside for more changes neither its size nor its bytes.
TYPED_TEST_P(FileSystemContract, WritesTemporaryFilesForTheOwnerOnly) {
  const std::string prefix = this->path("1x.dep");
  std::string first, second;
  std::unique_ptr<WritableFile> a, b;
  ASSERT_EQ(this->files().createTemporaryFile(prefix, first, a), 0);
  ASSERT_EQ(this->files().createTemporaryFile(prefix, second, b), 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with(prefix));
  a->reserve(std::uint64_t{1} << 20);
  ASSERT_EQ(a->append(std::string_view("line\r\n")), 0);
  ASSERT_EQ(a->append(std::string_view("more")), 0);
  a->startWritingOut();
  EXPECT_EQ(a->sync(), 0);
  EXPECT_EQ(a->close(), 0);
  EXPECT_EQ(a->close(), 0);
  EXPECT_EQ(a->append(std::string_view("x")), EBADF);
  FileStatus status;
  ASSERT_EQ(this->files().status(first, status), 0);
  EXPECT_TRUE(status.isRegular);
  EXPECT_EQ(status.mode, 0600u);
  EXPECT_EQ(status.size, 10u);
  EXPECT_EQ(this->harness.contents(first.substr(first.rfind('/') + 1)), "line\r\nmore");
}

// A rename replaces a symbolic link itself, never what it points to; a removed name is gone.
TYPED_TEST_P(FileSystemContract, RenameReplacesALinkNotWhatItPointsTo) {
  auto& h = this->harness;
  h.addFile("elsewhere", "keep");
  h.addSymbolicLink("1x.dep", "elsewhere");
  h.addFile("new", "new");
  FileStatus status;
  ASSERT_EQ(this->files().status(this->path("1x.dep"), status), 0);
  EXPECT_TRUE(status.isSymbolicLink);
  ASSERT_EQ(this->files().rename(this->path("new"), this->path("1x.dep")), 0);
  ASSERT_EQ(this->files().status(this->path("1x.dep"), status), 0);
  EXPECT_TRUE(status.isRegular);
  EXPECT_EQ(h.contents("1x.dep"), "new");
  EXPECT_EQ(h.contents("elsewhere"), "keep");
  EXPECT_EQ(this->files().remove(this->path("1x.dep")), 0);
  EXPECT_EQ(this->files().remove(this->path("1x.dep")), ENOENT);
}

// Renames of one node go in turn and stop at the first that fails, telling how many were done.
TYPED_TEST_P(FileSystemContract, RenamesTogetherUntilTheFirstFailure) {
  auto& h = this->harness;
  h.addFile("a.tmp", "a");
  h.addFile("c.tmp", "c");
  const std::pair<std::string, std::string> renames[] = {
      {this->path("a.tmp"), this->path("a")}, {this->path("b.tmp"), this->path("b")}, {this->path("c.tmp"), this->path("c")}};
  std::size_t renamed = 9;
  EXPECT_EQ(this->files().renameTogether(renames, renamed), ENOENT);
  EXPECT_EQ(renamed, 1u);
  EXPECT_EQ(h.contents("a"), "a");
  EXPECT_EQ(h.contents("c.tmp"), "c");
  EXPECT_EQ(h.contents("c"), std::nullopt);
}

// A file takes the mode of another; through a symbolic link nothing is changed.
TYPED_TEST_P(FileSystemContract, GivesAFileTheModeOfAnotherButNeverThroughALink) {
  auto& h = this->harness;
  h.addFile("file", "");
  h.addSymbolicLink("link", "file");
  FileStatus like;
  ASSERT_EQ(this->files().status(this->path("file"), like), 0);
  like.mode = 0640;
  ASSERT_EQ(this->files().setModeAndOwner(this->path("file"), like), 0);
  FileStatus status;
  ASSERT_EQ(this->files().status(this->path("file"), status), 0);
  EXPECT_EQ(status.mode, 0640u);
  like.mode = 0604;
  EXPECT_EQ(this->files().setModeAndOwner(this->path("link"), like), ELOOP);
  ASSERT_EQ(this->files().status(this->path("file"), status), 0);
  EXPECT_EQ(status.mode, 0640u);
}

// What exists, what is a folder, and a folder's renames made durable.
TYPED_TEST_P(FileSystemContract, KnowsFoldersAndSyncsThem) {
  auto& h = this->harness;
  h.addFile("file", "");
  h.addDirectory("folder");
  h.addSymbolicLink("link", "file");
  h.addSymbolicLink("dangling", "missing");
  EXPECT_TRUE(this->files().exists(this->path("file")));
  EXPECT_TRUE(this->files().exists(this->path("link")));
  EXPECT_FALSE(this->files().exists(this->path("dangling")));
  EXPECT_FALSE(this->files().exists(this->path("missing")));
  EXPECT_TRUE(this->files().isDirectory(this->path("folder")));
  EXPECT_FALSE(this->files().isDirectory(this->path("file")));
  EXPECT_EQ(this->files().syncDirectory(this->path("folder")), 0);
  EXPECT_EQ(this->files().syncDirectory(this->path("file")), ENOTDIR);
}

REGISTER_TYPED_TEST_SUITE_P(FileSystemContract, OpensAndReadsOnlyRegularFiles, ReadsByteRanges,
                            WritesTemporaryFilesForTheOwnerOnly, RenameReplacesALinkNotWhatItPointsTo,
                            RenamesTogetherUntilTheFirstFailure, GivesAFileTheModeOfAnotherButNeverThroughALink,
                            KnowsFoldersAndSyncsThem);

}  // namespace qtv::contract
