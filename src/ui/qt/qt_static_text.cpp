#include "ui/qt/qt_static_text.h"

#include <QFontMetrics>

namespace qtv {

namespace {

// The font never shrinks below this: a text that needs less would be unreadable anyway.
constexpr qreal kSmallestPointSize = 4.0;
constexpr qreal kPointStep = 0.25;

}  // namespace

QtStaticText::QtStaticText(const QString& text, Qt::Alignment alignment, QWidget* parent)
    : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(alignment);
  setWordWrap(true);
  setIndent(0);
  setWholeText(text);
}

void QtStaticText::setWholeText(const QString& text) {
  setText(text);
  fitFont();
}

void QtStaticText::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fitFont();
}

void QtStaticText::fitFont() {
  QFont font = parentWidget() != nullptr ? parentWidget()->font() : this->font();
  if (font.pointSizeF() <= 0) return;  // a pixel-sized font: nothing to scale
  const QRect box = contentsRect();
  for (qreal size = font.pointSizeF(); size > kSmallestPointSize; size -= kPointStep) {
    font.setPointSizeF(size);
    if (box.contains(QFontMetrics(font, this).boundingRect(box, drawFlags(), text()))) break;
  }
  setFont(font);
}

}  // namespace qtv
