#include "outputs/history_files.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "memory_file_system.h"
#include "machine_file_system.h"
#include "platform/forwarding_file_system.h"
#include "platform/program_end.h"
#ifdef _WIN32
#include "platform/windows/wide_text.h"
#endif
#include "text/number_text.h"
#include "temporary_directory.h"

namespace qtv {
namespace {

// One line of two numbers, formatted as the extraction formats them.
void writeNumbers(HistoryFile& file, float first, float second) {
  char fields[2 * kHistoryFieldWidth];
  formatHistoryField(first, fields);
  formatHistoryField(second, fields + kHistoryFieldWidth);
  file.writeLine(fields, fields + kHistoryFieldWidth);
}

using test::fatalMessage;
using Paths = std::vector<std::string>;

const std::string kOldText = "old line 1\r\nold line 2\r\nold line 3\r\nold line 4\r\n";
const std::string kNewLine = "   1.500000       12.50000    \r\n";

struct NameCase {
  const char* nodeText;
  int direction;
  Quantity quantity;
  const char* name;
};

TEST(HistoryFileNameTest, IsNodeDigitsDirectionLetterAndExtension) {
  const NameCase cases[] = {
      {"12", 1, Quantity::Displacement, "12x.dep"},
      {"7", 3, Quantity::Acceleration, "7z.acc"},
      {"1034", 2, Quantity::Velocity, "1034y.vit"},
      {"5", 1, Quantity::PhasePlane, "5x.faz"},
      {"123456", 3, Quantity::PhasePlane, "123456z.faz"},  // every digit, not four
      {"-3", 2, Quantity::Displacement, "-3y.dep"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(historyFileName(c.nodeText, c.direction, c.quantity), c.name);
  }
}

// A work directory /w in memory.
class HistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override { memory.addDirectory("/w"); }
  // Every path under /w.
  Paths workFiles() const {
    Paths paths = memory.paths();
    std::erase_if(paths, [](const std::string& path) { return !path.starts_with("/w/"); });
    return paths;
  }
  void putOneInPlace(HistoryFile& file) {
    HistoryFile* const files[] = {&file};
    putInPlace(files);
  }
  MemoryFileSystem memory;
};

TEST_F(HistoryFileTest, WritesTwoFieldsAndCrLfPerLine) {
  HistoryFile file(memory, "/w/12x.dep");
  EXPECT_EQ(file.path(), "/w/12x.dep");
  writeNumbers(file, 0.0f, 0.0f);
  writeNumbers(file, 0.2f, -0.0015f);
  writeNumbers(file, 1.5f, 12.5f);
  putOneInPlace(file);
  EXPECT_EQ(memory.contents("/w/12x.dep"),
            "  0.0000000E+00  0.0000000E+00\r\n"
            "  0.2000000     -1.5000000E-03\r\n" + kNewLine);
  EXPECT_EQ(workFiles(), Paths{"/w/12x.dep"});
}

// More lines than the buffer holds: every flush must keep the lines whole and in order.
TEST_F(HistoryFileTest, KeepsEveryLineAcrossManyFlushes) {
  const std::string even = "  0.0000000E+00  0.0000000E+00\r\n";
  std::string expected;
  HistoryFile file(memory, "/w/1x.vit");
  for (int i = 0; i < 5001; ++i) {
    if (i % 2 == 0) {
      writeNumbers(file, 0.0f, 0.0f);
      expected += even;
    } else {
      writeNumbers(file, 1.5f, 12.5f);
      expected += kNewLine;
    }
  }
  putOneInPlace(file);
  EXPECT_EQ(memory.contents("/w/1x.vit"), expected);
}

// A buffer of the caller's is used in whole lines: 80 bytes hold two lines, so a flush comes
// every two lines and never splits one; the lines are written in the caller's memory.
TEST_F(HistoryFileTest, WritesWholeLinesThroughTheCallersBuffer) {
  std::string buffer(80, '#');
  HistoryFile file(memory, "/w/2x.dep", std::span<char>(buffer));
  std::string expected;
  for (int i = 0; i < 7; ++i) {
    writeNumbers(file, 1.5f, 12.5f);
    expected += kNewLine;
  }
  EXPECT_EQ(buffer.substr(0, 32), kNewLine);  // the seventh line, not yet flushed
  EXPECT_EQ(buffer.substr(64), std::string(16, '#'));
  putOneInPlace(file);
  EXPECT_EQ(memory.contents("/w/2x.dep"), expected);

  std::string tooSmall(31, ' ');
  EXPECT_THROW(HistoryFile(memory, "/w/3x.dep", std::span<char>(tooSmall)), std::logic_error);
  EXPECT_EQ(workFiles(), Paths{"/w/2x.dep"});
}

// Until it is put in place the old file stays as it was, also after close(); then the new
// lines replace it whole, with nothing of its longer tail left.
TEST_F(HistoryFileTest, ReplacesALongerOldFileWhenPutInPlace) {
  memory.addFile("/w/3y.acc", kOldText);
  HistoryFile file(memory, "/w/3y.acc");
  writeNumbers(file, 1.5f, 12.5f);
  file.close();
  EXPECT_EQ(memory.contents("/w/3y.acc"), kOldText);
  putOneInPlace(file);
  EXPECT_EQ(memory.contents("/w/3y.acc"), kNewLine);
  EXPECT_EQ(workFiles(), Paths{"/w/3y.acc"});
  putOneInPlace(file);  // a second call changes nothing
  EXPECT_EQ(memory.contents("/w/3y.acc"), kNewLine);
}

// A file without lines holds this run's lines, none: an old file's numbers must never pass for
// the new run's, so the empty file replaces it as any new file does.
TEST_F(HistoryFileTest, WithoutLinesReplacesTheOldFileOrCreatesAnEmptyOne) {
  memory.addFile("/w/4x.dep", kOldText);
  HistoryFile old(memory, "/w/4x.dep");
  HistoryFile missing(memory, "/w/4z.dep");
  HistoryFile* const files[] = {&old, &missing};
  putInPlace(files);
  EXPECT_EQ(memory.contents("/w/4x.dep"), "");
  EXPECT_EQ(memory.contents("/w/4z.dep"), "");
  EXPECT_EQ(workFiles(), (Paths{"/w/4x.dep", "/w/4z.dep"}));
}

// The new file takes the old one's mode and owner; a new file, or one in the place of a
// symbolic link, the mode of an ordinary new file. A link is replaced, never written through.
TEST_F(HistoryFileTest, TheNewFileGetsTheModeAndOwnerOfTheOldOne) {
  memory.addFile("/w/1x.dep", kOldText, 0640, 1000, 100);
  memory.addFile("/w/elsewhere", kOldText, 0600);
  memory.addSymbolicLink("/w/1y.dep", "elsewhere");
  HistoryFile replacing(memory, "/w/1x.dep");
  HistoryFile creating(memory, "/w/1z.dep");
  HistoryFile overLink(memory, "/w/1y.dep");
  for (HistoryFile* file : {&replacing, &creating, &overLink}) writeNumbers(*file, 1.5f, 12.5f);
  HistoryFile* const files[] = {&replacing, &creating, &overLink};
  putInPlace(files);

  const struct {
    const char* path;
    std::uint32_t mode, owner, group;
  } expected[] = {{"/w/1x.dep", 0640, 1000, 100}, {"/w/1z.dep", 0644, 0, 0}, {"/w/1y.dep", 0644, 0, 0}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.path);
    FileStatus status;
    ASSERT_EQ(memory.status(e.path, status), 0);
    EXPECT_TRUE(status.isRegular);
    EXPECT_EQ(status.mode, e.mode);
    EXPECT_EQ(status.owner, e.owner);
    EXPECT_EQ(status.group, e.group);
    EXPECT_EQ(memory.contents(e.path), kNewLine);
  }
  EXPECT_EQ(memory.contents("/w/elsewhere"), kOldText);
}

// A file system that listed /w when it held the names `listed` only (FileSystem::mayExist): a
// rename to another name replaces nothing, as Windows's does.
class ListedFileSystem final : public ForwardingFileSystem {
 public:
  ListedFileSystem(FileSystem& target, Paths listed) : ForwardingFileSystem(target), known_(std::move(listed)) {}
  bool mayExist(const std::string& path) override {
    return std::find(known_.begin(), known_.end(), path) != known_.end();
  }
  FileError rename(const std::string& from, const std::string& to) override {
    const bool taken = !mayExist(to) && target_.exists(to);
    known_.push_back(to);
    return taken ? EEXIST : target_.rename(from, to);
  }
  FileError renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                           std::size_t& renamed) override {
    for (renamed = 0; renamed < renames.size(); ++renamed) {
      if (const FileError error = rename(renames[renamed].first, renames[renamed].second)) return error;
    }
    return 0;
  }

 private:
  Paths known_;
};

// Names the listing did not hold are put in place without a look for an old file; a file that
// took one after the listing is protected all the same: read-only, it is replaced by a file
// as read-only; held open by another program, every file of the node stays as it was.
TEST_F(HistoryFileTest, AFileThatAppearsAfterTheListingIsStillProtected) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held open" : "read-only");
    MemoryFileSystem disk;
    disk.addDirectory("/w");
    disk.addFile("/w/2x.dep", kOldText);
    FaultyFileSystem faulty(disk);
    ListedFileSystem files(faulty, {"/w/2x.dep"});
    {
      HistoryFile listedOld(files, "/w/2x.dep");
      HistoryFile appeared(files, "/w/2y.dep");
      HistoryFile fresh(files, "/w/2z.dep");
      disk.addFile("/w/2y.dep", kOldText, 0444);
      if (held) faulty.fail(FileCall::CheckReplaceable, 3, kFileInUse);  // 2x.dep's, 2x.dep's again, 2y.dep's
      for (HistoryFile* file : {&listedOld, &appeared, &fresh}) writeNumbers(*file, 1.5f, 12.5f);
      HistoryFile* const node[] = {&listedOld, &appeared, &fresh};
      if (held) {
        EXPECT_EQ(fatalMessage([&] { putInPlace(node); }),
                  "/w/2y.dep: cannot put the new file in place: the file is in use by another program");
      } else {
        putInPlace(node);
      }
    }
    EXPECT_EQ(disk.contents("/w/2x.dep"), held ? kOldText : kNewLine);
    EXPECT_EQ(disk.contents("/w/2y.dep"), held ? kOldText : kNewLine);
    EXPECT_EQ(disk.contents("/w/2z.dep"), held ? std::nullopt : std::optional(kNewLine));
    FileStatus status;
    ASSERT_EQ(disk.status("/w/2y.dep", status), 0);
    EXPECT_EQ(status.mode, 0444u);
    Paths left = disk.paths();
    std::erase_if(left, [](const std::string& path) { return !path.starts_with("/w/"); });
    EXPECT_EQ(left, (held ? Paths{"/w/2x.dep", "/w/2y.dep"} : Paths{"/w/2x.dep", "/w/2y.dep", "/w/2z.dep"}));
  }
}

// An error elsewhere unwinds through the open file: no temporary is left, the old file stays.
TEST_F(HistoryFileTest, DestroyedBeforeItIsPutInPlaceLeavesTheOldFileAlone) {
  memory.addFile("/w/5x.dep", kOldText);
  {
    HistoryFile replacing(memory, "/w/5x.dep");
    HistoryFile creating(memory, "/w/5y.dep");
    writeNumbers(replacing, 1.5f, 12.5f);
    writeNumbers(creating, 1.5f, 12.5f);
    replacing.close();
  }
  EXPECT_EQ(memory.contents("/w/5x.dep"), kOldText);
  EXPECT_EQ(workFiles(), Paths{"/w/5x.dep"});
}

// A node's files: 3x.dep, 3x.vit, 3y.dep, 3y.vit with old content; `prepare` puts something
// in the way or arms a fault, then the node is written and put in place.
struct NodeFailureCase {
  const char* name;
  std::function<void(MemoryFileSystem&, FaultyFileSystem&)> prepare;
  std::string message;
  Paths replaced;  // the old files that were replaced before the error
};

TEST_F(HistoryFileTest, ANodeWhoseFilesCannotAllBeWrittenKeepsItsOldFiles) {
  const Paths names{"/w/3x.dep", "/w/3x.vit", "/w/3y.dep", "/w/3y.vit"};
  const NodeFailureCase cases[] = {
      {"a folder in the way", [](MemoryFileSystem& m, FaultyFileSystem&) {
         ASSERT_EQ(m.remove("/w/3y.vit"), 0);
         m.addDirectory("/w/3y.vit");
       }, "/w/3y.vit: cannot put the new file in place: Is a directory", {}},
      {"a FIFO in the way", [](MemoryFileSystem& m, FaultyFileSystem&) {
         ASSERT_EQ(m.remove("/w/3y.dep"), 0);
         m.addSpecialFile("/w/3y.dep");
       }, "/w/3y.dep: cannot put the new file in place: it is not a regular file", {}},
      {"a full disk", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::Append, 3, ENOSPC, true);
       }, "/w/3y.dep: cannot write: No space left on device", {}},
      {"the file-size limit", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::Append, 2, EFBIG);
       }, "/w/3x.vit: cannot write: File too large", {}},
      {"a failing sync", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::Sync, 2, EIO);
       }, "/w/3x.vit: cannot make the new file durable: Input/output error", {}},
      {"a failing close", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::Close, 1, EIO);
       }, "/w/3x.dep: cannot write: Input/output error", {}},
      {"a folder that refuses new names", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::CreateTemporaryFile, 3, EACCES);
       }, "/w/3y.dep: cannot create: Permission denied", {}},
      {"a read-only file system", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::CreateTemporaryFile, 1, EROFS, true);
       }, "/w/3x.dep: cannot create: Read-only file system", {}},
      {"a mode that cannot be given", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::SetModeAndOwner, 2, EPERM);
       }, "/w/3x.vit: cannot give the new file its mode: Operation not permitted", {}},
      {"an old file that cannot be looked at", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::Status, 1, EACCES);
       }, "/w/3x.dep: cannot put the new file in place: Permission denied", {}},
      {"an old file another program holds open", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::CheckReplaceable, 3, kFileInUse);
       }, "/w/3y.dep: cannot put the new file in place: the file is in use by another program", {}},
      // Only a failure of the renames themselves, which no check foresees, replaces part.
      {"a failing rename", [](MemoryFileSystem&, FaultyFileSystem& f) {
         f.fail(FileCall::Rename, 3, EIO);
       }, "/w/3y.dep: cannot put the new file in place: Input/output error", {"/w/3x.dep", "/w/3x.vit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem disk;
    disk.addDirectory("/w");
    for (const std::string& name : names) disk.addFile(name, kOldText);
    FaultyFileSystem files(disk);
    c.prepare(disk, files);
    const std::string message = fatalMessage([&] {
      std::vector<std::unique_ptr<HistoryFile>> nodeFiles;
      std::vector<HistoryFile*> pointers;
      for (const std::string& name : names) {
        nodeFiles.push_back(std::make_unique<HistoryFile>(files, name));
        pointers.push_back(nodeFiles.back().get());
        writeNumbers(*nodeFiles.back(), 1.5f, 12.5f);
      }
      putInPlace(pointers);
    });
    EXPECT_EQ(message, c.message);
    Paths left = disk.paths();
    std::erase_if(left, [](const std::string& path) { return !path.starts_with("/w/"); });
    EXPECT_EQ(left, names);  // no temporary left
    for (const std::string& name : names) {
      const bool replaced = std::find(c.replaced.begin(), c.replaced.end(), name) != c.replaced.end();
      if (auto content = disk.contents(name)) {
        EXPECT_EQ(*content, replaced ? kNewLine : kOldText) << name;
      }
    }
  }
}

// The new content of every file of every node is on the disk before the first rename, each
// file synced on its own while the files are few, after every file was started on its way to
// the disk; each node's renames go together; the folder is synced once after them.
TEST_F(HistoryFileTest, SyncsTheNewContentBeforeTheRenamesAndTheFolderOnceAfter) {
  FaultyFileSystem files(memory);
  HistoryFile a(files, "/w/2x.dep");
  HistoryFile b(files, "/w/2y.dep");
  HistoryFile c(files, "/w/3x.dep");
  for (HistoryFile* file : {&a, &b, &c}) writeNumbers(*file, 1.5f, 12.5f);
  HistoryFile* const node2[] = {&a, &b};
  HistoryFile* const node3[] = {&c};
  const std::span<HistoryFile* const> nodes[] = {node2, node3};
  putInPlace(nodes);
  const Paths expected{"create /w/2x.dep.tmp1", "create /w/2y.dep.tmp2", "create /w/3x.dep.tmp3",
                       "write out /w/2x.dep.tmp1", "write out /w/2y.dep.tmp2", "write out /w/3x.dep.tmp3",
                       "sync /w/2x.dep.tmp1",   "close /w/2x.dep.tmp1",
                       "sync /w/2y.dep.tmp2",   "close /w/2y.dep.tmp2",
                       "sync /w/3x.dep.tmp3",   "close /w/3x.dep.tmp3",
                       "mode /w/2x.dep.tmp1",   "mode /w/2y.dep.tmp2",
                       "rename together",       "rename /w/2x.dep.tmp1 /w/2x.dep",
                       "rename /w/2y.dep.tmp2 /w/2y.dep", "end together",
                       "mode /w/3x.dep.tmp3",
                       "rename together",       "rename /w/3x.dep.tmp3 /w/3x.dep", "end together",
                       "sync directory /w"};
  EXPECT_EQ(files.log(), expected);
  for (const char* path : {"/w/2x.dep", "/w/2y.dep", "/w/3x.dep"}) EXPECT_EQ(memory.contents(path), kNewLine);
}

// Many files (those of 100 nodes with every quantity and direction) are made durable with one
// sync of the file system before the first rename; when it fails nothing is replaced and no
// temporary file is left.
TEST_F(HistoryFileTest, ManyFilesAreMadeDurableWithOneSyncOfTheFileSystem) {
  for (const bool failing : {false, true}) {
    MemoryFileSystem disk;
    disk.addDirectory("/w");
    disk.addFile("/w/1x.dep", kOldText);
    FaultyFileSystem files(disk);
    if (failing) files.fail(FileCall::SyncFileSystem, 1, EIO);
    std::vector<std::unique_ptr<HistoryFile>> owned;
    std::vector<std::vector<HistoryFile*>> perNode(100);
    for (int node = 1; node <= 100; ++node) {
      for (int direction = 1; direction <= 3; ++direction) {
        for (const Quantity quantity : {Quantity::Displacement, Quantity::Velocity}) {
          owned.push_back(std::make_unique<HistoryFile>(
              files, "/w/" + historyFileName(std::to_string(node), direction, quantity)));
          writeNumbers(*owned.back(), 1.5f, 12.5f);
          perNode[static_cast<std::size_t>(node - 1)].push_back(owned.back().get());
        }
      }
    }
    const std::vector<std::span<HistoryFile* const>> nodes(perNode.begin(), perNode.end());
    const std::string message = fatalMessage([&] { putInPlace(nodes); });
    owned.clear();
    EXPECT_EQ(message, failing ? "/w: cannot make the new history files durable: Input/output error" : "(no FatalError)");
    EXPECT_EQ(files.count(FileCall::Sync), 0);
    const auto& log = files.log();
    const auto syncAt = std::find(log.begin(), log.end(), "sync file system /w");
    ASSERT_NE(syncAt, log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "sync file system /w"), 1);
    EXPECT_TRUE(std::none_of(log.begin(), syncAt, [](const std::string& entry) { return entry.starts_with("rename"); }));
    EXPECT_EQ(disk.contents("/w/1x.dep"), failing ? kOldText : kNewLine);
    Paths left = disk.paths();
    std::erase_if(left, [](const std::string& path) { return !path.starts_with("/w/"); });
    EXPECT_EQ(left.size(), failing ? 1u : 600u);  // no temporary left
  }
}

TEST_F(HistoryFileTest, APathWithControlCharactersIsPrintedEscaped) {
  const std::string path = "/w/\x1b]0;title\x07/1x.dep";
  EXPECT_EQ(fatalMessage([&] { HistoryFile file(memory, path); }),
            "/w/\\x1b]0;title\\x07/1x.dep: cannot create: No such file or directory");
}

#ifndef _WIN32  // Windows has no permission bits nor file-creation mask: read-only is all it keeps
// On the machine's file system: the old file's mode, and a new file's from the file-creation
// mask, though the temporary file was readable by its owner only.
TEST(HistoryFileOnDiskTest, KeepsTheOldModeAndGivesANewFileTheUsualOne) {
  test::TemporaryDirectory directory;
  test::MachineFileSystem files;
  test::writeTextFile(directory.file("9x.dep"), kOldText);
  ASSERT_EQ(::chmod(directory.file("9x.dep").c_str(), 0604), 0);
  const mode_t previous = ::umask(022);
  {
    HistoryFile replacing(files, directory.file("9x.dep"));
    HistoryFile creating(files, directory.file("9y.dep"));
    writeNumbers(replacing, 0.0f, 0.0f);
    writeNumbers(creating, 0.0f, 0.0f);
    HistoryFile* const nodeFiles[] = {&replacing, &creating};
    putInPlace(nodeFiles);
  }
  ::umask(previous);
  struct stat status {};
  ASSERT_EQ(::stat(directory.file("9x.dep").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  ASSERT_EQ(::stat(directory.file("9y.dep").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(directory.entries(), (Paths{"9x.dep", "9y.dep"}));
}
#endif

// The folder lets a read-only file be replaced, and the new file is read-only in its turn; on
// Windows too, which by itself refuses to rename over a read-only file.
TEST(HistoryFileOnDiskTest, AReadOnlyOldFileIsReplacedAndStaysReadOnly) {
  namespace fs = std::filesystem;
  test::TemporaryDirectory directory;
  test::MachineFileSystem files;
  const std::string path = directory.file("9x.dep");
  test::writeTextFile(path, kOldText);
  constexpr auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(path, kWrite, fs::perm_options::remove);
  {
    HistoryFile file(files, path);
    writeNumbers(file, 1.5f, 12.5f);
    HistoryFile* const nodeFiles[] = {&file};
    putInPlace(nodeFiles);
  }
  EXPECT_EQ(test::readTextFile(path), kNewLine);
  EXPECT_EQ(fs::status(path).permissions() & kWrite, fs::perms::none);
  EXPECT_EQ(directory.entries(), (Paths{"9x.dep"}));
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

#ifdef _WIN32
// The folder is listed as the first temporary file is created in it, and a name it did not hold
// is taken without a look for an old file. A file that takes the name after the listing is
// protected all the same: held open by another program, it stays as it was (the node's names
// that no file had are put in place, no old file is replaced) and no temporary is left;
// read-only, it is replaced by a file as read-only.
TEST(HistoryFileOnDiskTest, AFileCreatedAfterTheFolderWasListedIsProtected) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held open" : "read-only");
    test::TemporaryDirectory directory;
    test::MachineFileSystem files;
    const std::string appeared = directory.file("4y.dep");
    HANDLE holder = INVALID_HANDLE_VALUE;
    {
      HistoryFile fresh(files, directory.file("4x.dep"));
      HistoryFile late(files, appeared);
      EXPECT_FALSE(files.mayExist(appeared));
      test::writeTextFile(appeared, kOldText);
      if (held) {
        holder = ::CreateFileW(widePath(appeared)->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
      } else {
        ASSERT_TRUE(::SetFileAttributesW(widePath(appeared)->c_str(), FILE_ATTRIBUTE_READONLY));
      }
      for (HistoryFile* file : {&fresh, &late}) writeNumbers(*file, 1.5f, 12.5f);
      HistoryFile* const node[] = {&fresh, &late};
      EXPECT_EQ(fatalMessage([&] { putInPlace(node); }),
                held ? appeared + ": cannot put the new file in place: the file is in use by another program"
                     : "(no FatalError)");
    }
    if (held) ::CloseHandle(holder);
    EXPECT_EQ(test::readTextFile(directory.file("4x.dep")), kNewLine);
    EXPECT_EQ(test::readTextFile(appeared), held ? kOldText : kNewLine);
    const DWORD attributes = ::GetFileAttributesW(widePath(appeared)->c_str());
    EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) != 0, !held);
    EXPECT_EQ(directory.entries(), (Paths{"4x.dep", "4y.dep"}));
    ::SetFileAttributesW(widePath(appeared)->c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// A spreadsheet holds the file it shows open, sharing it for reading only; a command's output
// redirected to a file shares everything: no rename can replace either. Whichever of a node's
// files is held, the error names it and every old file of the node stays, the files before it
// too; no temporary file is left.
TEST(HistoryFileOnDiskTest, AFileAnotherProgramHoldsOpenKeepsAllOldFilesOfTheNode) {
  const Paths names{"3x.dep", "3x.vit", "3y.dep", "3y.vit"};
  const std::pair<std::string, DWORD> holders[] = {{"3x.vit", FILE_SHARE_READ},
                                                   {"3y.vit", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}};
  for (const auto& [held, sharing] : holders) {
    SCOPED_TRACE(held);
    test::TemporaryDirectory directory;
    test::MachineFileSystem files;
    for (const std::string& name : names) test::writeTextFile(directory.file(name), kOldText);
    const HANDLE holder = ::CreateFileW(widePath(directory.file(held))->c_str(), GENERIC_READ, sharing, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::string message = fatalMessage([&] {
      std::vector<std::unique_ptr<HistoryFile>> nodeFiles;
      std::vector<HistoryFile*> pointers;
      for (const std::string& name : names) {
        nodeFiles.push_back(std::make_unique<HistoryFile>(files, directory.file(name)));
        pointers.push_back(nodeFiles.back().get());
        writeNumbers(*nodeFiles.back(), 1.5f, 12.5f);
      }
      putInPlace(pointers);
    });
    ::CloseHandle(holder);
    EXPECT_EQ(message, directory.file(held) + ": cannot put the new file in place: the file is in use by another program");
    for (const std::string& name : names) EXPECT_EQ(test::readTextFile(directory.file(name)), kOldText) << name;
    EXPECT_EQ(directory.entries(), names);
  }
}
#endif

}  // namespace
}  // namespace qtv
