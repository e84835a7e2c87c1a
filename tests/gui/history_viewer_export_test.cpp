// The viewer's export of a picture of many lines, on the offscreen platform: it runs off the
// window's thread, shows its progress, and a cancel writes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "case_plan.h"
#include "input/analysis_description.h"
#include "platform/forwarding_file_system.h"
#include "platform/posix/posix_file_system.h"
#include "sample_case.h"
#include "temporary_directory.h"
#include "view/history_viewer.h"

namespace qtv {
namespace {

using test::TemporaryDirectory;

// The real file system, whose creation of a file to write waits while the gate is shut: an
// export held there is in the middle of its work for as long as a test wants.
class GatedFileSystem final : public ForwardingFileSystem {
 public:
  GatedFileSystem() : ForwardingFileSystem(machine_) {}
  void shut() {
    const std::lock_guard lock(mutex_);
    shut_ = true;
  }
  void open() {
    {
      const std::lock_guard lock(mutex_);
      shut_ = false;
    }
    changed_.notify_all();
  }
  bool someoneWaits() {
    const std::lock_guard lock(mutex_);
    return waiting_;
  }

  FileError createTemporaryFile(const std::string& pathPrefix, std::string& path,
                                std::unique_ptr<WritableFile>& file) override {
    {
      std::unique_lock lock(mutex_);
      waiting_ = shut_;
      changed_.wait(lock, [this] { return !shut_; });
      waiting_ = false;
    }
    return target_.createTemporaryFile(pathPrefix, path, file);
  }

 private:
  PosixFileSystem machine_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool shut_ = false, waiting_ = false;
};

class HistoryViewerExport : public ::testing::Test {
 protected:
  HistoryViewerExport() {
    writeSampleCase(planCase(CaseOptions{}), work.path());
    viewer = std::make_unique<HistoryViewer>(files, work.path(), readAnalysisDescription(files, work.path()));
    viewer->resize(1400, 900);
    viewer->show();
    // Every node in every quantity and direction: a picture of many lines.
    for (int q = 1; q < 3; ++q) viewer->quantityBox(q).click();
    for (int d = 0; d < 2; ++d) viewer->directionBox(d).click();
    viewer->nodeText().setText("all");
    QMetaObject::invokeMethod(&viewer->nodeText(), "returnPressed");
    waitFor([&] { return !viewer->reading() && !viewer->plot().drawing(); });
  }

  // Turns the event loop until `done`; false when it did not come within 20 s.
  static bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > 20'000) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

  GatedFileSystem files;
  TemporaryDirectory work;
  std::unique_ptr<HistoryViewer> viewer;
};

// Held in the middle of its work, the export leaves the window's events to the window: a timer
// fires, the window shows what is being written and the share done, and a second export is
// refused. Let go, it writes the file and says so.
TEST_F(HistoryViewerExport, RunsOffTheWindowsThreadWithItsProgress) {
  ASSERT_GE(viewer->plot().figure().panels.at(0).lines.size(), 30u);
  files.shut();
  const std::string path = work.file("many.svg");
  ASSERT_TRUE(viewer->startPictureExport(path));
  EXPECT_TRUE(viewer->exporting());
  ASSERT_TRUE(waitFor([&] { return files.someoneWaits(); }));
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  ASSERT_TRUE(waitFor([&] { return fired; }));
  EXPECT_TRUE(viewer->exporting());
  EXPECT_FALSE(viewer->startPictureExport(work.file("other.png")));
  EXPECT_TRUE(viewer->cancelExportButton().isVisible());
  // Drawn, it waits to write: the share done says so at the next tick of the window's timer.
  const QString drawn = QString::fromStdString("Exporting " + path + ": 90 %");
  EXPECT_TRUE(waitFor([&] { return viewer->exportProgressText().text() == drawn; }))
      << viewer->exportProgressText().text().toStdString();
  EXPECT_FALSE(std::filesystem::exists(path));

  files.open();
  ASSERT_TRUE(waitFor([&] { return !viewer->exporting(); }));
  EXPECT_FALSE(viewer->cancelExportButton().isVisible());
  EXPECT_EQ(viewer->status().text().toStdString(), "Written: " + path);
  std::ifstream svg(path);
  std::string start(5, ' ');
  svg.read(start.data(), 5);
  EXPECT_EQ(start, "<?xml");
  EXPECT_FALSE(std::filesystem::exists(work.file("other.png")));
}

// A cancel before the file is written leaves an old file as it was and says nothing was written.
TEST_F(HistoryViewerExport, ACancelWritesNothing) {
  const std::string path = work.file("kept.pdf");
  {
    std::ofstream old(path);
    old << "old";
  }
  ASSERT_TRUE(viewer->startPictureExport(path));
  viewer->cancelExportButton().click();
  ASSERT_TRUE(waitFor([&] { return !viewer->exporting(); }));
  EXPECT_EQ(viewer->status().text().toStdString(), "Export cancelled: nothing written");
  std::ifstream old(path);
  std::string content;
  std::getline(old, content);
  EXPECT_EQ(content, "old");
}

}  // namespace
}  // namespace qtv
