#pragma once
// The plot of a figure in a widget: the wheel zooms the time around the cursor, a drag with the
// left button pans it, a drag with the right button (or with Shift) zooms to the band it
// spans, a double click shows the whole window again. With the keyboard focus, + and - zoom
// about the middle, the left and right arrows pan, Home shows the whole window and Escape
// gives up a drag under way. Time panels share one time range; the phase plane always shows
// all of its lines. The cursor readout tells the time under the cursor and the value of the
// line nearest to it there. Panels that could not be read are drawn below the others with
// the reason. The picture is drawn on a thread of its own: until the picture of what is asked
// for comes, the widget shows the last one, stretched to its size and, in the time panels,
// moved and scaled to the time range asked for, so zoom and pan follow the hand at once.
#include <QRubberBand>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outputs/plot_figure.h"
#include "view/plot_painter.h"
#include "view/plot_renderer.h"
#include "view/plot_scene.h"

namespace qtv {

class PlotView : public QWidget {
  Q_OBJECT
 public:
  explicit PlotView(QWidget* parent = nullptr);

  // Every gesture and key the plot answers to, in one line for the window to show.
  static QString gestureHint();

  // Shows a new figure over its whole time range, and a panel for each failure after its own.
  void setFigure(PlotFigure figure, std::vector<PanelFailure> failures = {});
  const PlotFigure& figure() const { return *scene_.figure; }
  // What the widget shows: the figure shared, not copied.
  const PlotScene& scene() const { return scene_; }
  const std::vector<PanelFailure>& failures() const { return scene_.failures; }

  // The time axis spans time0 .. time1 whatever the figures hold (a run that is still growing
  // keeps its axis); without, each figure's own range.
  void setTimeSpan(std::optional<std::pair<double, double>> span) { timeSpan_ = span; }

  double timeFrom() const { return scene_.time0; }
  double timeTo() const { return scene_.time1; }
  // Shows time0 .. time1 (kept within the figure's range, and at least a millionth of it).
  void setTimeRange(double time0, double time1);
  void showWholeRange();

  // The panel's frame in the widget; the figure's panels stack from top to bottom, then the
  // failed ones.
  QRectF panelFrame(std::size_t panel) const;
  // Where the figure's panel draws its data in the widget.
  QRectF dataAreaOf(std::size_t panel) const;
  // "displacement at t = 2.43 s: node 6 x = -0.045331948 at 2.43 s (nearest of 15 lines)" for
  // the time panel `panel` at `time`: the value at the step nearest to `time` of the line whose
  // value there lies nearest to `value`.
  QString readoutAt(std::size_t panel, double time, double value) const;

  // Draws the panels as the widget shows them into any frame (export of the view).
  void paintPanels(QPainter& painter, const QRectF& frame) const;

  // The last picture drawn, and whether the one of the view as it is now is still to come.
  const PlotPicture& picture() const { return picture_; }
  bool drawing() const { return picture_.request != request_; }
  // Takes a drawn picture unless the one shown answers a later request.
  void showPicture(PlotPicture picture);

 signals:
  void readoutChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The panel whose frame holds `point`, if any.
  std::optional<std::size_t> panelAt(QPointF point) const;
  // Asks for the picture of the view as it is now.
  void redraw();
  // The time at x in the data area of `panel`.
  double timeAt(std::size_t panel, double x) const;
  // The value at y in the data area of `panel`.
  double valueAt(std::size_t panel, double y) const;
  // Zooms about the middle of the time shown: the span times `factor`.
  void zoomBy(double factor);
  void panBy(double fraction);

  PlotScene scene_;
  // Of each panel of the figure, measured once: a legend counts every line's points.
  std::vector<double> legendWidths_;
  std::optional<std::pair<double, double>> timeSpan_;
  double wholeTime0_ = 0, wholeTime1_ = 1;
  enum class Drag { None, Pan, Band } drag_ = Drag::None;
  QPoint dragStart_;
  double dragTime0_ = 0, dragTime1_ = 0;
  std::size_t dragPanel_ = 0;
  std::unique_ptr<QRubberBand> band_;
  std::uint64_t request_ = 0;
  PlotPicture picture_;
  // Last, so that its thread ends before anything it hands pictures to.
  PlotRenderer renderer_;
};

}  // namespace qtv
