#include "ui/qt/qt_group_frame.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace qtv {

QtGroupFrame::QtGroupFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

int QtGroupFrame::frameLineY() const { return fontMetrics().height() / 2; }

void QtGroupFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // An etched line, drawn here: styles put their group frame below the caption.
  qDrawShadeRect(&painter, rect().adjusted(0, frameLineY(), 0, 0), palette(), /*sunken=*/true, 1, 0);

  // The caption, a character's width in from the left edge, on a patch of the window's
  // background that interrupts the line.
  const QFontMetrics metrics = fontMetrics();
  const int padding = metrics.averageCharWidth() / 2;
  const QRect caption(metrics.averageCharWidth(), 0, metrics.horizontalAdvance(title()) + 2 * padding,
                      metrics.height());
  painter.fillRect(caption, palette().window());
  style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(), QPalette::WindowText);
}

}  // namespace qtv
