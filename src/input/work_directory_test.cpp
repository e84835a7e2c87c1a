#include "input/work_directory.h"

#include <gtest/gtest.h>

#include "memory_file_system.h"

namespace qtv {
namespace {

TEST(WorkDirectoryFile, JoinsWithOneSlash) {
  const struct {
    std::string_view directory, file, path;
  } cases[] = {
      {"/runs/case1/", "comdin.dat", "/runs/case1/comdin.dat"},
      {"/runs/case1", "u01.unf", "/runs/case1/u01.unf"},
      {"/runs/case1   ", "5y.vit", "/runs/case1/5y.vit"},  // trailing blanks of the text
      {"/", "u2.unf", "/u2.unf"},
  };
  for (const auto& c : cases) EXPECT_EQ(workDirectoryFile(c.directory, c.file), c.path) << c.directory;
}

TEST(RequiredFilesExist, NeedsTheDescriptionAndTheDisplacementFileButNotTheAccelerations) {
  MemoryFileSystem files;
  files.addDirectory("/w");
  EXPECT_FALSE(requiredFilesExist(files, "/w"));
  files.addFile("/w/comdin.dat", "");
  EXPECT_FALSE(requiredFilesExist(files, "/w"));
  files.addFile("/w/u01.unf", "");
  EXPECT_TRUE(requiredFilesExist(files, "/w"));
  EXPECT_TRUE(requiredFilesExist(files, "/w/"));
  ASSERT_EQ(files.remove("/w/comdin.dat"), 0);
  files.addDirectory("/w/comdin.dat");  // a folder is no file
  EXPECT_FALSE(requiredFilesExist(files, "/w"));
}

}  // namespace
}  // namespace qtv
