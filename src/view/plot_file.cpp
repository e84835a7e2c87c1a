#include "view/plot_file.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <memory>

#include "platform/program_end.h"
#include "view/plot_painter.h"

namespace qtv {
namespace {

bool endsWith(const std::string& text, std::string_view end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Text needs a running application for its fonts; a plot needs no screen.
void ensureApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "qtv";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(argc, argv);
}

[[noreturn]] void failToWrite(const std::string& path, const QString& reason) {
  throw FatalError(path + ": cannot be written: " + reason.toStdString());
}

}  // namespace

bool isPlotFileName(const std::string& path) {
  return endsWith(path, ".png") || endsWith(path, ".svg") || endsWith(path, ".pdf");
}

void writePlotFile(const PlotFigure& figure, const std::string& path, int width, int height) {
  ensureApplication();
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) failToWrite(path, file.errorString());
  const QRectF frame(0, 0, width, height);
  if (endsWith(path, ".png")) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    drawFigure(painter, frame, figure);
    painter.end();
    if (!image.save(&file, "PNG")) failToWrite(path, file.errorString());
  } else if (endsWith(path, ".svg")) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(QSize(width, height));
    generator.setViewBox(frame);
    QPainter painter(&generator);
    drawFigure(painter, frame, figure);
  } else {
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    drawFigure(painter, frame, figure);
  }
  if (!file.commit()) failToWrite(path, file.errorString());
}

}  // namespace qtv
