/*
 * Draws and writes a picture on a worker thread started in the constructor, which shares path_ and
 * the cancelled_ and percent_ atomics with the owning object. Progress rises from 0 towards 90
 * while panels are drawn, is 90 once drawing ends and 100 once the file is written.
 */
#include "view/picture_export.h"

#include "platform/program_end.h"
#include "text/printable_text.h"
#include "view/picture_file.h"

namespace qtv {
namespace {

// Thrown inside the draw callback to leave writePictureFile before it writes anything.
struct Cancelled {};

}  // namespace

PictureExport::PictureExport(FileSystem& files, std::string path, PlotScene scene, QSize size, QObject* context,
                             std::function<void(ExportOutcome)> done)
    : path_(std::move(path)) {
  thread_ = std::thread([this, &files, scene = std::move(scene), size, context,
                         done = std::move(done)] {
    ExportOutcome outcome;
    try {
      writePictureFile(files, path_, size, [&](QPainter& painter, const QRectF& frame) {
        std::size_t panel = 0;
        // At least 1, so an empty figure divides by one; with 3 panels the callback stores 0, 30,
        // then 60.
        const auto panels = static_cast<int>(std::max<std::size_t>(scene.figure->panels.size(), 1));
        const bool whole = paintScene(painter, frame, scene, [&] {
          percent_.store(static_cast<int>(panel++) * 90 / panels);
          return cancelled_.load();
        });
        if (!whole || cancelled_.load()) throw Cancelled{};
        percent_.store(90);
      });
      outcome.written = path_;
      percent_.store(100);
    } catch (const Cancelled&) {
      outcome.cancelled = true;
    } catch (const FatalError& error) {
      outcome.problem = error.what();
    } catch (const std::exception& error) {
      outcome.problem = printableText(path_) + ": cannot be written: " + error.what();
    }
    // Queued, so `done` runs on the thread of `context` with its own copy of the outcome.
    QMetaObject::invokeMethod(context, [done, outcome] { done(outcome); }, Qt::QueuedConnection);
  });
}

PictureExport::~PictureExport() {
  cancel();
  thread_.join();
}

}  // namespace qtv
