/*
 * Holds the current PlotScene and turns each gesture and key into a call of setTimeRange, which
 * clamps the range and calls redraw. redraw numbers a request and hands the scene to the renderer.
 * showPicture keeps only newer pictures, and paintEvent compares the picture's number with
 * request_ to draw it as it is or stretched toward the range now asked for. Pixels become times
 * and values through a panel's data area, and a drag keeps its start point and range until release
 * or Escape.
 */
#include "view/plot_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "text/number_text.h"
#include "text/step_time_text.h"

namespace qtv {

PlotView::PlotView(QWidget* parent)
    : QWidget(parent),
      band_(std::make_unique<QRubberBand>(QRubberBand::Rectangle, this)),
      renderer_([this](PlotPicture picture) { showPicture(std::move(picture)); }) {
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
  scene_.figure = std::make_shared<const PlotFigure>(std::move(figure));
  scene_.failures = std::move(failures);
  // Measured here, since dataAreaOf runs on every mouse move and every stretched paint.
  legendWidths_.clear();
  for (const auto& panel : scene_.figure->panels) legendWidths_.push_back(legendWidth(panel));
  // The whole range is the union of the time panels' x ranges; with no time panel it stays 0 .. 1.
  wholeTime0_ = 0, wholeTime1_ = 1;
  bool any = false;
  for (const auto& panel : scene_.figure->panels) {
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
  // The span is kept between a millionth of the whole and the whole, then the start is pushed
  // inside: whole 0 .. 10 and 8 .. 14 asked gives span 6, start 4, so 4 .. 10.
  const double span = std::clamp(time1 - time0, whole * 1e-6, whole);
  time0 = std::clamp(time0, wholeTime0_, wholeTime1_ - span);
  scene_.time0 = time0, scene_.time1 = time0 + span;
  redraw();
}

void PlotView::showWholeRange() { setTimeRange(wholeTime0_, wholeTime1_); }

QRectF PlotView::panelFrame(std::size_t panel) const { return panelFrameIn(rect(), scene_, panel); }

QRectF PlotView::dataAreaOf(std::size_t panel) const { return dataArea(panelFrame(panel), legendWidths_.at(panel)); }

void PlotView::paintPanels(QPainter& painter, const QRectF& frame) const { paintScene(painter, frame, scene_); }

void PlotView::redraw() {
  // request_ is raised first so each number exceeds all earlier ones, as PlotRenderer::request
  // needs; update() repaints at once with the stretched picture.
  renderer_.request(scene_, size(), devicePixelRatioF(), ++request_);
  update();
}

void PlotView::showPicture(PlotPicture picture) {
  // The initial picture has number 0 and the first request is 1, so the first picture delivered is
  // taken.
  if (picture.request <= picture_.request) return;
  picture_ = std::move(picture);
  update();
}

void PlotView::resizeEvent(QResizeEvent*) { redraw(); }

void PlotView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage& image = picture_.image;
  if (image.isNull()) return painter.fillRect(rect(), Qt::white);
  if (!drawing()) return painter.drawImage(QPointF(0, 0), image);
  // Until the picture of the view as it is comes: the last one, stretched to the widget; of
  // the same figure at the same size, the data of each time panel moved to the time asked for.
  painter.drawImage(QRectF(rect()), image);
  // Figures are compared by shared pointer, so after setFigure an old picture is only stretched,
  // never moved.
  if (picture_.scene.figure != scene_.figure || image.deviceIndependentSize() != QSizeF(size())) return;
  const double ratio = image.devicePixelRatio(), span = scene_.time1 - scene_.time0;
  const double drawnSpan = picture_.scene.time1 - picture_.scene.time0;
  for (std::size_t p = 0; p < scene_.figure->panels.size(); ++p) {
    if (!scene_.figure->panels[p].xIsTime) continue;
    const QRectF area = dataAreaOf(p);
    // Places the drawn range on the current axis: drawn 0 .. 10, now 5 .. 10, the left moves back
    // one width and the width doubles, so the drawn 5 .. 10 fills the area.
    const QRectF moved(area.left() + (picture_.scene.time0 - scene_.time0) / span * area.width(), area.top(),
                       area.width() * drawnSpan / span, area.height());
    const QRectF source(area.topLeft() * ratio, area.size() * ratio);
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    painter.drawImage(moved, image, source);
    painter.restore();
  }
}

// Only the figure's panels answer to the mouse.
std::optional<std::size_t> PlotView::panelAt(QPointF point) const {
  for (std::size_t p = 0; p < scene_.figure->panels.size(); ++p) {
    if (panelFrame(p).contains(point)) return p;
  }
  return std::nullopt;
}

double PlotView::timeAt(std::size_t panel, double x) const {
  const QRectF area = dataAreaOf(panel);
  return scene_.time0 + (x - area.left()) / area.width() * (scene_.time1 - scene_.time0);
}

double PlotView::valueAt(std::size_t panel, double y) const {
  const QRectF area = dataAreaOf(panel);
  const PanelRange range = rangeShown(scene_, panel);
  // y grows downward, so the bottom edge gives y0 and the top y1.
  return range.y0 + (area.bottom() - y) / area.height() * (range.y1 - range.y0);
}

QString PlotView::readoutAt(std::size_t panel, double time, double value) const {
  if (panel >= scene_.figure->panels.size() || !scene_.figure->panels[panel].xIsTime) return {};
  const auto& lines = scene_.figure->panels[panel].lines;
  const PlotLine* nearest = nullptr;
  std::size_t nearestStep = 0;
  for (const PlotLine& line : lines) {
    if (line.x.empty() || line.y.size() != line.x.size()) continue;
    // The step nearest to the time.
    auto next = std::lower_bound(line.x.begin(), line.x.end(), time);
    // lower_bound needs x ascending; the step before is taken when past the end or strictly
    // closer, a tie going to the later one: steps 1, 2, 3 at t = 2.4 pick step 2.
    if (next == line.x.end() || (next != line.x.begin() && time - *(next - 1) < *next - time)) --next;
    const auto i = static_cast<std::size_t>(next - line.x.begin());
    // A non-finite value is skipped once some line is chosen, and a chosen non-finite one gives
    // way to the next line, so finite values win.
    if (!isFiniteValue(line.y[i]) && nearest != nullptr) continue;
    if (nearest == nullptr || !isFiniteValue(nearest->y[nearestStep]) ||
        std::fabs(line.y[i] - value) < std::fabs(nearest->y[nearestStep] - value)) {
      nearest = &line, nearestStep = i;
    }
  }
  // In the phase plane x is a displacement, told as it is.
  const float DT = scene_.figure->panels[panel].xIsTime ? scene_.figure->panels[panel].DT : 0.0F;
  // The cursor's time is no step's: it is told as it is.
  std::string text = scene_.figure->panels[panel].title + " at t = " + readableText(static_cast<float>(time)) + " s:";
  if (nearest != nullptr) {
    text += " " + nearest->label + " = " + readableText(nearest->y[nearestStep]) + " at " +
            timeText(nearest->x[nearestStep], DT) + " s";
  }
  if (lines.size() > 1) text += " (nearest of " + std::to_string(lines.size()) + " lines)";
  return QString::fromStdString(text);
}

void PlotView::wheelEvent(QWheelEvent* event) {
  const auto panel = panelAt(event->position());
  if (!panel || !scene_.figure->panels[*panel].xIsTime || event->angleDelta().y() == 0) return;
  const double at = timeAt(*panel, event->position().x());
  // One notch of 120 forward scales the span by 0.8, backward by 1.25, with the cursor's time
  // fixed: at = 4 in 0 .. 10 zoomed in gives 0.8 .. 8.8.
  const double factor = std::pow(0.8, event->angleDelta().y() / 120.0);
  setTimeRange(at - (at - scene_.time0) * factor, at + (scene_.time1 - at) * factor);
  event->accept();
}

void PlotView::mousePressEvent(QMouseEvent* event) {
  const auto panel = panelAt(event->position());
  if (!panel || !scene_.figure->panels[*panel].xIsTime) return;
  dragPanel_ = *panel;
  dragStart_ = event->position().toPoint();
  dragTime0_ = scene_.time0, dragTime1_ = scene_.time1;
  const bool band = event->button() == Qt::RightButton || (event->modifiers() & Qt::ShiftModifier);
  // Right button or Shift makes a band and a left press pans; other buttons start no drag.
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
    // Measured from the press with the range at the press, so moves don't add up; dragging right
    // half the width over a span of 10 shifts 5 earlier.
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
    // A band under 3 pixels wide counts as a click and leaves the range as it is.
    if (std::abs(event->position().x() - dragStart_.x()) >= 3) setTimeRange(std::min(a, b), std::max(a, b));
  }
  drag_ = Drag::None;
}

void PlotView::mouseDoubleClickEvent(QMouseEvent*) { showWholeRange(); }

void PlotView::zoomBy(double factor) {
  const double middle = (scene_.time0 + scene_.time1) / 2, half = (scene_.time1 - scene_.time0) / 2 * factor;
  setTimeRange(middle - half, middle + half);
}

void PlotView::panBy(double fraction) {
  // The span never exceeds the whole, so a pan past an end stops there with its span kept.
  const double shift = (scene_.time1 - scene_.time0) * fraction;
  setTimeRange(scene_.time0 + shift, scene_.time1 + shift);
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
      // With no drag Escape goes to the parent; otherwise the band hides and the range returns to
      // the one at the press.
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
