// qtv plot as a script meets it: the picture is put in place as a history file is, and Qt's
// own messages stay off the console.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "run_qtv.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::CaseShape;
using test::runQtv;
using test::WorkDirectoryFixture;

test::ProcessResult plotInto(const WorkDirectoryFixture& work, const std::string& name) {
  return runQtv({"plot", work.path(), "--nodes", "2", "--size", "200x150", "-o", work.file(name)});
}

bool anyTemporary(const WorkDirectoryFixture& work) {
  for (const auto& name : work.entries()) {
    if (name.find(".tmp") != std::string::npos) return true;
  }
  return false;
}

// A symbolic link is replaced by the picture and what it points to is left alone; an old
// read-only picture keeps its mode. The ending's case does not matter.
TEST(PlotEndToEnd, ThePictureReplacesALinkAndKeepsTheModeOfAnOldOne) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  work.writeText("target.png", "kept");
  std::filesystem::create_symlink("target.png", work.file("link.PNG"));
  work.writeText("old.Svg", "old");
  std::filesystem::permissions(work.file("old.Svg"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read);

  for (const char* name : {"link.PNG", "old.Svg"}) {
    const auto result = plotInto(work, name);
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
  }
  EXPECT_EQ(work.readText("target.png"), "kept");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(work.file("link.PNG"))));
  EXPECT_EQ(work.readText("link.PNG").substr(0, 4), "\x89PNG");
  EXPECT_EQ(work.readText("old.Svg").substr(0, 5), "<?xml");
  struct stat old {};
  ASSERT_EQ(stat(work.file("old.Svg").c_str(), &old), 0);
  EXPECT_EQ(old.st_mode & 07777, 0440u);
  EXPECT_FALSE(anyTemporary(work));
}

// A FIFO, a device or a folder at the name is refused in one line and left as it was.
TEST(PlotEndToEnd, WhatIsNoFileIsRefusedAndLeftAsItWas) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  ASSERT_EQ(mkfifo(work.file("fifo.png").c_str(), 0644), 0);
  std::filesystem::create_directory(work.file("folder.pdf"));
  const bool device = mknod(work.file("full.png").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;  // as root only
  const struct {
    std::string name, reason;
    std::filesystem::file_type type;
  } cases[] = {
      {"fifo.png", "it is not a regular file", std::filesystem::file_type::fifo},
      {"folder.pdf", "Is a directory", std::filesystem::file_type::directory},
      {"full.png", "it is not a regular file", std::filesystem::file_type::character},
  };
  for (const auto& c : cases) {
    if (c.name == "full.png" && !device) continue;
    const auto result = plotInto(work, c.name);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.standardError, "qtv: " + work.file(c.name) + ": cannot put the new file in place: " + c.reason + "\n");
    EXPECT_EQ(std::filesystem::symlink_status(work.file(c.name)).type(), c.type) << c.name;
  }
  EXPECT_FALSE(anyTemporary(work));
}

// Lines through NaN values make QPainter warn once per point; none of it reaches the console.
TEST(PlotEndToEnd, QtsWarningsStayOffTheConsole) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.stepCount = 6}, [](int, std::int32_t, std::int64_t step, int) {
    return step % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(step);
  });
  for (const char* name : {"nan.png", "nan.svg", "nan.pdf"}) {
    const auto result = runQtv({"plot", work.path(), "--nodes", "2", "--quantities", "d,v,a,p", "--directions",
                                "x,y,z", "--size", "200x150", "-o", work.file(name)});
    EXPECT_EQ(result.status, 0) << name;
    std::istringstream lines(result.standardError);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("qtv: ", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace qtv
