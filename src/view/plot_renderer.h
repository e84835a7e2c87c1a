#pragma once
// Draws plot scenes into pictures on a thread of its own, so that a figure of thousands of
// lines never holds up the window. Only the latest request counts: one made while an earlier
// one waits replaces it, and a drawing under way gives up between panels once a newer request
// comes. Each picture is handed back on the thread that made the renderer.
#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "view/plot_scene.h"

namespace qtv {

// A scene drawn into an image of the widget's size (times its pixel ratio). Requests are
// numbered; a picture carries the number of the request it answers.
struct PlotPicture {
  QImage image;
  PlotScene scene;
  std::uint64_t request = 0;
};

class PlotRenderer final : public QObject {
 public:
  explicit PlotRenderer(std::function<void(PlotPicture)> drawn);
  ~PlotRenderer() override;

  // Draws the scene into a picture of `size` (device-independent pixels) as request number
  // `request`, which is larger than that of any earlier request.
  void request(PlotScene scene, QSize size, qreal pixelRatio, std::uint64_t request);

 private:
  struct Request {
    PlotScene scene;
    QSize size;
    qreal pixelRatio;
    std::uint64_t number;
  };
  void drawAll();
  // The request drawn into a picture; none when a newer request came while it was drawn.
  std::optional<PlotPicture> draw(const Request& request) const;

  std::function<void(PlotPicture)> drawn_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Request> waiting_;
  bool ending_ = false;
  std::atomic<std::uint64_t> latest_{0};
  std::thread thread_;
};

}  // namespace qtv
