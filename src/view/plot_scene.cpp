/*
 * Lays a scene out as equal horizontal strips and paints them, asking between panels whether to
 * stop.
 */
#include "view/plot_scene.h"

namespace qtv {

QRectF panelFrameIn(const QRectF& frame, const PlotScene& scene, std::size_t panel) {
  const std::size_t count = scene.panelCount();
  // No panels gives zero height instead of a division by zero; a 600-high frame with two panels
  // and one failure gives strips of 200, the failure's starting at top + 400.
  const double height = count == 0 ? 0 : frame.height() / static_cast<double>(count);
  return QRectF(frame.left(), frame.top() + height * static_cast<double>(panel), frame.width(), height);
}

PanelRange rangeShown(const PlotScene& scene, std::size_t panel) {
  const PlotPanel& p = scene.figure->panels[panel];
  return p.xIsTime ? rangeOf(p, scene.time0, scene.time1) : rangeOf(p);
}

bool paintScene(QPainter& painter, const QRectF& frame, const PlotScene& scene, const std::function<bool()>& givenUp) {
  painter.fillRect(frame, Qt::white);
  const auto& panels = scene.figure->panels;
  for (std::size_t p = 0; p < panels.size(); ++p) {
    if (givenUp && givenUp()) return false;
    drawPanel(painter, panelFrameIn(frame, scene, p), panels[p], rangeShown(scene, p));
  }
  // Failed panels are drawn without asking givenUp, so once the figure's panels are done the
  // result is always whole.
  for (std::size_t f = 0; f < scene.failures.size(); ++f) {
    const PanelFailure& failure = scene.failures[f];
    drawFailedPanel(painter, panelFrameIn(frame, scene, panels.size() + f), failure.title, failure.problem);
  }
  return true;
}

}  // namespace qtv
