#pragma once
// What the plot shows at one moment: the figure, the panels that could not be read and the
// time range of the time panels. The figure is shared, not copied, so a scene can be handed to
// the drawing thread while the window goes on with a newer one.
#include <QPainter>
#include <QRectF>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outputs/plot_figure.h"
#include "view/plot_painter.h"

namespace qtv {

// A panel of the figure that could not be read, and why.
struct PanelFailure {
  std::string title;
  std::string problem;
};

struct PlotScene {
  std::shared_ptr<const PlotFigure> figure = std::make_shared<const PlotFigure>();
  std::vector<PanelFailure> failures;
  double time0 = 0, time1 = 1;

  std::size_t panelCount() const { return figure->panels.size() + failures.size(); }
};

// The frame of panel number `panel` in `frame`: the figure's panels stack from top to bottom,
// then the failed ones, each an equal share of the height.
QRectF panelFrameIn(const QRectF& frame, const PlotScene& scene, std::size_t panel);

// What the figure's panel shows: a time panel its values over the scene's time range, the
// phase plane all of its lines.
PanelRange rangeShown(const PlotScene& scene, std::size_t panel);

// The scene into `frame` on a white ground. Before each panel of the figure it asks
// `givenUp`, when given, and stops once that says yes; returns whether it drew all.
bool paintScene(QPainter& painter, const QRectF& frame, const PlotScene& scene,
                const std::function<bool()>& givenUp = {});

}  // namespace qtv
