#pragma once
// The plot of a figure in a widget: the wheel zooms the time around the cursor, a drag with the
// left button pans it, a drag with the right button (or with Shift) zooms to the band it
// spans, a double click shows the whole window again. Time panels share one time range; the
// phase plane always shows all of its lines. The cursor readout tells the time under the
// cursor and the value of each line of that panel at the step nearest to it.
#include <QRubberBand>
#include <QWidget>
#include <memory>

#include "outputs/plot_figure.h"
#include "view/plot_painter.h"

namespace qtv {

class PlotView : public QWidget {
  Q_OBJECT
 public:
  explicit PlotView(QWidget* parent = nullptr);

  // Shows a new figure over its whole time range.
  void setFigure(PlotFigure figure);
  const PlotFigure& figure() const { return figure_; }

  double timeFrom() const { return time0_; }
  double timeTo() const { return time1_; }
  // Shows time0 .. time1 (kept within the figure's range, and at least a millionth of it).
  void setTimeRange(double time0, double time1);
  void showWholeRange();

  // The panel's frame in the widget; panels stack from top to bottom.
  QRectF panelFrame(std::size_t panel) const;
  // "displacement at t = 2.43 s:   node 6 x = -0.045331948 at 2.43 s   ..." for the time panel
  // `panel` at `time`: each line's value at the step nearest to it.
  QString readoutAt(std::size_t panel, double time) const;

  // Draws the panels as the widget shows them into any frame (export of the view).
  void paintPanels(QPainter& painter, const QRectF& frame) const;

 signals:
  void readoutChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The panel whose frame holds `point`, if any.
  std::optional<std::size_t> panelAt(QPointF point) const;
  // The time at x in the data area of `panel`.
  double timeAt(std::size_t panel, double x) const;
  PanelRange rangeShown(std::size_t panel, const QRectF& frame) const;

  PlotFigure figure_;
  double wholeTime0_ = 0, wholeTime1_ = 1;
  double time0_ = 0, time1_ = 1;
  enum class Drag { None, Pan, Band } drag_ = Drag::None;
  QPoint dragStart_;
  double dragTime0_ = 0, dragTime1_ = 0;
  std::size_t dragPanel_ = 0;
  std::unique_ptr<QRubberBand> band_;
};

}  // namespace qtv
