#include "view/plot_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "text/number_text.h"

namespace qtv {

PlotView::PlotView(QWidget* parent) : QWidget(parent), band_(std::make_unique<QRubberBand>(QRubberBand::Rectangle, this)) {
  setMouseTracking(true);
  setMinimumSize(400, 300);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QString PlotView::gestureHint() {
  return "Wheel or + and -: zoom   drag or arrows: pan   right-drag or Shift-drag: zoom to a band   "
         "double-click or Home: whole record   Escape: give up a drag";
}

void PlotView::setFigure(PlotFigure figure, std::vector<PanelFailure> failures) {
  figure_ = std::move(figure);
  failures_ = std::move(failures);
  legendWidths_.clear();
  for (const auto& panel : figure_.panels) legendWidths_.push_back(legendWidth(panel));
  wholeTime0_ = 0, wholeTime1_ = 1;
  bool any = false;
  for (const auto& panel : figure_.panels) {
    if (!panel.xIsTime) continue;
    const PanelRange range = rangeOf(panel);
    wholeTime0_ = any ? std::min(wholeTime0_, range.x0) : range.x0;
    wholeTime1_ = any ? std::max(wholeTime1_, range.x1) : range.x1;
    any = true;
  }
  if (timeSpan_) std::tie(wholeTime0_, wholeTime1_) = *timeSpan_;
  showWholeRange();
}

void PlotView::setTimeRange(double time0, double time1) {
  const double whole = wholeTime1_ - wholeTime0_;
  const double span = std::clamp(time1 - time0, whole * 1e-6, whole);
  time0 = std::clamp(time0, wholeTime0_, wholeTime1_ - span);
  time0_ = time0, time1_ = time0 + span;
  update();
}

void PlotView::showWholeRange() { setTimeRange(wholeTime0_, wholeTime1_); }

QRectF PlotView::panelFrame(std::size_t panel) const {
  return panelFrameIn(rect(), panel);
}

QRectF PlotView::dataAreaOf(std::size_t panel) const { return dataArea(panelFrame(panel), legendWidths_.at(panel)); }

PanelRange PlotView::rangeShown(std::size_t panel) const {
  const PlotPanel& p = figure_.panels[panel];
  return p.xIsTime ? rangeOf(p, time0_, time1_) : rangeOf(p);
}

void PlotView::paintPanels(QPainter& painter, const QRectF& frame) const {
  painter.fillRect(frame, Qt::white);
  for (std::size_t p = 0; p < figure_.panels.size(); ++p) {
    drawPanel(painter, panelFrameIn(frame, p), figure_.panels[p], rangeShown(p));
  }
  for (std::size_t f = 0; f < failures_.size(); ++f) {
    drawFailedPanel(painter, panelFrameIn(frame, figure_.panels.size() + f), failures_[f].title, failures_[f].problem);
  }
}

QRectF PlotView::panelFrameIn(const QRectF& frame, std::size_t panel) const {
  const double height = panelCount() == 0 ? 0 : frame.height() / static_cast<double>(panelCount());
  return QRectF(frame.left(), frame.top() + height * static_cast<double>(panel), frame.width(), height);
}

void PlotView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPanels(painter, rect());
}

// Only the figure's panels answer to the mouse.
std::optional<std::size_t> PlotView::panelAt(QPointF point) const {
  for (std::size_t p = 0; p < figure_.panels.size(); ++p) {
    if (panelFrame(p).contains(point)) return p;
  }
  return std::nullopt;
}

double PlotView::timeAt(std::size_t panel, double x) const {
  const QRectF area = dataAreaOf(panel);
  return time0_ + (x - area.left()) / area.width() * (time1_ - time0_);
}

double PlotView::valueAt(std::size_t panel, double y) const {
  const QRectF area = dataAreaOf(panel);
  const PanelRange range = rangeShown(panel);
  return range.y0 + (area.bottom() - y) / area.height() * (range.y1 - range.y0);
}

QString PlotView::readoutAt(std::size_t panel, double time, double value) const {
  if (panel >= figure_.panels.size() || !figure_.panels[panel].xIsTime) return {};
  const auto& lines = figure_.panels[panel].lines;
  const PlotLine* nearest = nullptr;
  std::size_t nearestStep = 0;
  for (const PlotLine& line : lines) {
    if (line.x.empty() || line.y.size() != line.x.size()) continue;
    // The step nearest to the time.
    auto next = std::lower_bound(line.x.begin(), line.x.end(), time);
    if (next == line.x.end() || (next != line.x.begin() && time - *(next - 1) < *next - time)) --next;
    const auto i = static_cast<std::size_t>(next - line.x.begin());
    if (!isFiniteValue(line.y[i]) && nearest != nullptr) continue;
    if (nearest == nullptr || !isFiniteValue(nearest->y[nearestStep]) ||
        std::fabs(line.y[i] - value) < std::fabs(nearest->y[nearestStep] - value)) {
      nearest = &line, nearestStep = i;
    }
  }
  std::string text = figure_.panels[panel].title + " at t = " + readableText(static_cast<float>(time)) + " s:";
  if (nearest != nullptr) {
    text += " " + nearest->label + " = " + readableText(nearest->y[nearestStep]) + " at " +
            readableText(nearest->x[nearestStep]) + " s";
  }
  if (lines.size() > 1) text += " (nearest of " + std::to_string(lines.size()) + " lines)";
  return QString::fromStdString(text);
}

void PlotView::wheelEvent(QWheelEvent* event) {
  const auto panel = panelAt(event->position());
  if (!panel || !figure_.panels[*panel].xIsTime || event->angleDelta().y() == 0) return;
  const double at = timeAt(*panel, event->position().x());
  const double factor = std::pow(0.8, event->angleDelta().y() / 120.0);
  setTimeRange(at - (at - time0_) * factor, at + (time1_ - at) * factor);
  event->accept();
}

void PlotView::mousePressEvent(QMouseEvent* event) {
  const auto panel = panelAt(event->position());
  if (!panel || !figure_.panels[*panel].xIsTime) return;
  dragPanel_ = *panel;
  dragStart_ = event->position().toPoint();
  dragTime0_ = time0_, dragTime1_ = time1_;
  const bool band = event->button() == Qt::RightButton || (event->modifiers() & Qt::ShiftModifier);
  drag_ = band ? Drag::Band : event->button() == Qt::LeftButton ? Drag::Pan : Drag::None;
  if (drag_ == Drag::Band) {
    const QRectF area = dataAreaOf(dragPanel_);
    band_->setGeometry(QRect(dragStart_.x(), static_cast<int>(area.top()), 1, static_cast<int>(area.height())));
    band_->show();
  }
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF point = event->position();
  if (drag_ == Drag::Pan) {
    const QRectF area = dataAreaOf(dragPanel_);
    const double shift = (point.x() - dragStart_.x()) / area.width() * (dragTime1_ - dragTime0_);
    setTimeRange(dragTime0_ - shift, dragTime1_ - shift);
  } else if (drag_ == Drag::Band) {
    const QRectF area = dataAreaOf(dragPanel_);
    const int left = std::min(dragStart_.x(), static_cast<int>(point.x()));
    band_->setGeometry(QRect(left, static_cast<int>(area.top()), std::abs(static_cast<int>(point.x()) - dragStart_.x()) + 1,
                             static_cast<int>(area.height())));
  }
  if (const auto panel = panelAt(point)) {
    emit readoutChanged(readoutAt(*panel, timeAt(*panel, point.x()), valueAt(*panel, point.y())));
  }
}

void PlotView::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ == Drag::Band) {
    band_->hide();
    const double a = timeAt(dragPanel_, dragStart_.x()), b = timeAt(dragPanel_, event->position().x());
    if (std::abs(event->position().x() - dragStart_.x()) >= 3) setTimeRange(std::min(a, b), std::max(a, b));
  }
  drag_ = Drag::None;
}

void PlotView::mouseDoubleClickEvent(QMouseEvent*) { showWholeRange(); }

void PlotView::zoomBy(double factor) {
  const double middle = (time0_ + time1_) / 2, half = (time1_ - time0_) / 2 * factor;
  setTimeRange(middle - half, middle + half);
}

void PlotView::panBy(double fraction) {
  const double shift = (time1_ - time0_) * fraction;
  setTimeRange(time0_ + shift, time1_ + shift);
}

void PlotView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      zoomBy(0.8);
      break;
    case Qt::Key_Minus:
      zoomBy(1.25);
      break;
    case Qt::Key_Left:
      panBy(-0.1);
      break;
    case Qt::Key_Right:
      panBy(0.1);
      break;
    case Qt::Key_Home:
      showWholeRange();
      break;
    case Qt::Key_Escape:
      if (drag_ == Drag::None) return QWidget::keyPressEvent(event);
      band_->hide();
      drag_ = Drag::None;
      setTimeRange(dragTime0_, dragTime1_);
      break;
    default:
      return QWidget::keyPressEvent(event);
  }
  event->accept();
}

}  // namespace qtv
