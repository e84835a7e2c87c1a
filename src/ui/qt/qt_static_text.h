#pragma once
// A static text on Qt that always shows the whole of its text. It wraps at blanks as a
// left-aligned static text does; when the wrapped text is still too tall or a word too wide
// for its box in the dialog's font, the font gets smaller until the text fits.
#include <QLabel>

namespace qtv {

class QtStaticText final : public QLabel {
 public:
  QtStaticText(const QString& text, Qt::Alignment alignment, QWidget* parent);
  // Lines are separated by line feeds.
  void setWholeText(const QString& text);
  // The flags the text is drawn with, for measuring it.
  int drawFlags() const { return static_cast<int>(alignment()) | Qt::TextWordWrap; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitFont();
};

}  // namespace qtv
