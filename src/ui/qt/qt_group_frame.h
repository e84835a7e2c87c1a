#pragma once
// A group box on Qt drawn as a dialog's group frame: the caption stands on the frame's top
// line, which runs through the middle of the caption's height.
#include <QGroupBox>

namespace qtv {

class QtGroupFrame final : public QGroupBox {
 public:
  QtGroupFrame(const QString& caption, QWidget* parent);
  // The top line of the frame, in the frame's coordinates.
  int frameLineY() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qtv
