/*
 * Checks the path helpers against cases for each system. On Windows both separators are rewritten
 * and split on. Elsewhere only '/' counts and a backslash stays part of a name. The PathIn cases
 * also check that joining a split path gives the path back.
 */
#include "platform/system_path.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

TEST(SystemPath, WritesEverySeparatorAsTheSystemDoes) {
#ifdef _WIN32
  EXPECT_EQ(systemPath("Z:\\runs/m/2x.dep"), "Z:\\runs\\m\\2x.dep");
  EXPECT_EQ(systemPath("//server/share/run1"), "\\\\server\\share\\run1");
#else
  // The backslash is left as written, because "a\\b" is one name here.
  EXPECT_EQ(systemPath("/runs/a\\b/2x.dep"), "/runs/a\\b/2x.dep");
#endif
}

TEST(FolderOf, KeepsTheRootsSeparatorAndGivesADotForABareName) {
  const struct {
    std::string_view path, folder;
  } cases[] = {
      {"12x.dep", "."},
      {"C:/12x.dep", "C:/"},
#ifdef _WIN32
      {"C:\\runs\\case1\\12x.dep", "C:\\runs\\case1"},
      {"C:/runs/case1/12x.dep", "C:/runs/case1"},
      {"C:\\12x.dep", "C:\\"},
      {"C:12x.dep", "C:"},
      {"\\12x.dep", "\\"},
      {"\\\\server\\share\\run1\\comdin.dat", "\\\\server\\share\\run1"},
      {"\\\\?\\C:\\runs\\comdin.dat", "\\\\?\\C:\\runs"},
#else
      {"/runs/case1/12x.dep", "/runs/case1"},
      {"/12x.dep", "/"},
      {"runs\\12x.dep", "."},  // a backslash is part of a name
#endif
  };
  // The path is streamed with each failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
}

// A path split into its folder and name, and joined again from them.
TEST(PathIn, JoinsWhatFolderOfAndFileNameOfSplit) {
  const struct {
    std::string_view path, folder, name;
  } cases[] = {
      {"12x.dep", ".", "12x.dep"},
#ifdef _WIN32
      {"C:\\runs\\case1\\12x.dep", "C:\\runs\\case1", "12x.dep"},
      {"C:\\12x.dep", "C:\\", "12x.dep"},
      {"C:12x.dep", "C:", "12x.dep"},
      {"\\\\server\\share\\run1\\12x.dep", "\\\\server\\share\\run1", "12x.dep"},
      {"\\\\?\\C:\\runs\\12x.dep", "\\\\?\\C:\\runs", "12x.dep"},
#else
      {"/runs/case1/12x.dep", "/runs/case1", "12x.dep"},
      {"/12x.dep", "/", "12x.dep"},
      {"runs\\12x.dep", ".", "runs\\12x.dep"},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
    const std::string joined = pathIn(c.folder, c.name);
    // A bare name splits into "." and itself, so joining gives "./12x.dep" (".\\12x.dep" on
    // Windows) rather than the path; those cases compare to that form.
    EXPECT_EQ(joined, c.folder == "." ? std::string(".") + kPathSeparator + std::string(c.name) : std::string(c.path));
  }
}

}  // namespace
}  // namespace qtv
