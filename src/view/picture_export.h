#pragma once
// A plot scene written to a picture file on a thread of its own, so that a picture of thousands
// of lines never holds up the window: the share done can be asked for at any time, and a
// cancel is taken between panels and before the file is written (then nothing is written and
// an old file stays as it was). The outcome is handed to the thread that started the export.
#include <QObject>
#include <QSize>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "view/plot_scene.h"

namespace qtv {

struct ExportOutcome {
  std::string written;   // the name written, when it was
  std::string problem;   // the one-line error naming the file, when it could not be
  bool cancelled = false;
};

class PictureExport {
 public:
  // Starts drawing `scene` at `size` into `path` (PNG, SVG or PDF by its ending) as
  // writePictureFile does; `done` is called on the thread of `context`, which outlives the
  // export.
  PictureExport(FileSystem& files, std::string path, PlotScene scene, QSize size, QObject* context,
                std::function<void(ExportOutcome)> done);
  // Cancels and waits for the thread.
  ~PictureExport();
  PictureExport(const PictureExport&) = delete;
  PictureExport& operator=(const PictureExport&) = delete;

  void cancel() { cancelled_.store(true); }
  // 0 .. 100: the panels drawn, then the file written.
  int percent() const { return percent_.load(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::atomic<bool> cancelled_{false};
  std::atomic<int> percent_{0};
  std::thread thread_;
};

}  // namespace qtv
