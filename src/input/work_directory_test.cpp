#include "input/work_directory.h"

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "platform/system_path.h"

namespace qtv {
namespace {

TEST(WorkDirectoryFile, JoinsWithOneSeparatorOfTheSystem) {
  const struct {
    std::string_view directory, file, path;
  } cases[] = {
#ifdef _WIN32
      {"C:\\runs\\case1\\", "comdin.dat", "C:\\runs\\case1\\comdin.dat"},
      {"C:\\runs\\case1", "u01.unf", "C:\\runs\\case1\\u01.unf"},
      {"C:\\runs\\case1   ", "5y.vit", "C:\\runs\\case1\\5y.vit"},  // trailing blanks of the text
      {"C:\\", "u2.unf", "C:\\u2.unf"},
      {"C:/runs/case1/", "12x.dep", "C:\\runs\\case1\\12x.dep"},         // forward slashes
      {"C:/runs\\case1", "12x.dep", "C:\\runs\\case1\\12x.dep"},
      {"C:", "comdin.dat", "C:comdin.dat"},                           // the drive's current folder
      {"d:runs", "comdin.dat", "d:runs\\comdin.dat"},
      {"\\\\?\\C:\\runs\\case1", "12x.dep", "\\\\?\\C:\\runs\\case1\\12x.dep"},  // takes no '/'
      {"\\\\server\\share\\run1", "comdin.dat", "\\\\server\\share\\run1\\comdin.dat"},
      {"//server/share/run1/", "comdin.dat", "\\\\server\\share\\run1\\comdin.dat"},
      {"\\\\?\\UNC\\server\\share\\run1", "u2.unf", "\\\\?\\UNC\\server\\share\\run1\\u2.unf"},
#else
      {"/runs/case1/", "comdin.dat", "/runs/case1/comdin.dat"},
      {"/runs/case1", "u01.unf", "/runs/case1/u01.unf"},
      {"/runs/case1   ", "5y.vit", "/runs/case1/5y.vit"},  // trailing blanks of the text
      {"/", "u2.unf", "/u2.unf"},
      {"/runs/a\\b", "comdin.dat", "/runs/a\\b/comdin.dat"},  // a backslash is part of a name
      {"C:", "comdin.dat", "C:/comdin.dat"},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(workDirectoryFile(c.directory, c.file), c.path) << c.directory;
}

TEST(RequiredFilesExist, NeedsTheDescriptionAndTheDisplacementFileButNotTheAccelerations) {
  // Names relative to the current folder: the files in memory take '/' alone as a separator, so
  // on Windows a name joined with '\\' is a plain name there.
  MemoryFileSystem files;
  const std::string description = workDirectoryFile("w", "comdin.dat");
  files.addDirectory("w");
  EXPECT_FALSE(requiredFilesExist(files, "w"));
  files.addFile(description, "");
  EXPECT_FALSE(requiredFilesExist(files, "w"));
  files.addFile(workDirectoryFile("w", "u01.unf"), "");
  EXPECT_TRUE(requiredFilesExist(files, "w"));
  EXPECT_TRUE(requiredFilesExist(files, std::string("w") + kPathSeparator));
  ASSERT_EQ(files.remove(description), 0);
  files.addDirectory(description);  // a folder is no file
  EXPECT_FALSE(requiredFilesExist(files, "w"));
}

}  // namespace
}  // namespace qtv
