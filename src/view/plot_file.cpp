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
#include "view/picture_file.h"
#include "view/plot_painter.h"

namespace qtv {
namespace {

bool endsWith(const std::string& text, std::string_view end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Text needs a running application for its fonts; a plot needs no screen. Start-up warnings
// (a missing runtime folder) are no business of the console.
void ensureApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "qtv";
  static char* argv[] = {name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(discardMessage);
  static std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(argc, argv);
  qInstallMessageHandler(previous);
}

[[noreturn]] void failToWrite(const std::string& path, const QString& reason) {
  throw FatalError(path + ": cannot be written: " + reason.toStdString());
}

}  // namespace

bool isPlotFileName(const std::string& path) {
  return endsWith(path, ".png") || endsWith(path, ".svg") || endsWith(path, ".pdf");
}

void writePictureFile(const std::string& path, QSize size, const std::function<void(QPainter&, const QRectF&)>& draw) {
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) failToWrite(path, file.errorString());
  const QRectF frame(QPointF(0, 0), size);
  if (endsWith(path, ".png")) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    draw(painter, frame);
    painter.end();
    if (!image.save(&file, "PNG")) failToWrite(path, file.errorString());
  } else if (endsWith(path, ".svg")) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size);
    generator.setViewBox(frame);
    QPainter painter(&generator);
    draw(painter, frame);
  } else {
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    draw(painter, frame);
  }
  if (!file.commit()) failToWrite(path, file.errorString());
}

void writePlotFile(const PlotFigure& figure, const std::string& path, int width, int height) {
  ensureApplication();
  writePictureFile(path, QSize(width, height),
                   [&](QPainter& painter, const QRectF& frame) { drawFigure(painter, frame, figure); });
}

}  // namespace qtv
