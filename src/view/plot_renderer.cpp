/*
 * Runs one worker thread that waits on a condition variable for the single pending request, draws
 * it into an image and posts the finished picture back through a queued call on the renderer's own
 * thread. request() and the destructor share the pending slot and the ending flag under the mutex.
 * latest_ is read without the lock, so a drawing under way can notice that it has gone stale.
 */
#include "view/plot_renderer.h"

#include <QPainter>

namespace qtv {

// thread_ is the last member, so the thread starts only after the mutex, condition variable and
// slots it uses exist.
PlotRenderer::PlotRenderer(std::function<void(PlotPicture)> drawn)
    : drawn_(std::move(drawn)), thread_([this] { drawAll(); }) {}

PlotRenderer::~PlotRenderer() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  // Waits for a drawing already under way to finish; a request still pending is never drawn,
  // because ending_ is checked first.
  thread_.join();
}

void PlotRenderer::request(PlotScene scene, QSize size, qreal pixelRatio, std::uint64_t request) {
  {
    const std::lock_guard lock(mutex_);
    waiting_ = Request{std::move(scene), size, pixelRatio, request};
    latest_.store(request, std::memory_order_relaxed);
  }
  wake_.notify_one();
}

void PlotRenderer::drawAll() {
  for (;;) {
    Request next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return ending_ || waiting_; });
      if (ending_) return;
      next = std::move(*waiting_);
      waiting_.reset();
    }
    auto picture = draw(next);
    if (!picture) continue;
    // Handed to the renderer's thread; dropped if the renderer is gone by then.
    QMetaObject::invokeMethod(this, [this, picture = std::move(*picture)]() mutable { drawn_(std::move(picture)); },
                              Qt::QueuedConnection);
  }
}

std::optional<PlotPicture> PlotRenderer::draw(const Request& request) const {
  // The image holds size times ratio in physical pixels, and setting the ratio lets the painter
  // work in device-independent coordinates of request.size.
  QImage image(request.size * request.pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(request.pixelRatio);
  QPainter painter(&image);
  const bool whole = paintScene(painter, QRectF(QPointF(0, 0), QSizeF(request.size)), request.scene,
                                [&] { return latest_.load(std::memory_order_relaxed) != request.number; });
  painter.end();
  if (!whole) return std::nullopt;
  return PlotPicture{std::move(image), request.scene, request.number};
}

}  // namespace qtv
