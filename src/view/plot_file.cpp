#include "view/plot_file.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/program_end.h"
#include "text/printable_text.h"
#include "view/picture_file.h"
#include "view/plot_painter.h"
#include "view/whole_file.h"

namespace qtv {
namespace {

enum class PictureFormat { Png, Svg, Pdf, None };

// The format a name's ending chooses, read without regard to case.
PictureFormat formatOf(const std::string& path) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || dot == 0 || path[dot - 1] == '/') return PictureFormat::None;
  std::string ending = path.substr(dot + 1);
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ending == "png") return PictureFormat::Png;
  if (ending == "svg") return PictureFormat::Svg;
  if (ending == "pdf") return PictureFormat::Pdf;
  return PictureFormat::None;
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

[[noreturn]] void failToWrite(const std::string& path, const std::string& reason) {
  throw FatalError(printableText(path) + ": cannot be written: " + reason, path);
}

// The picture's bytes in the format of the name's ending.
QByteArray pictureBytes(const std::string& path, QSize size, const std::function<void(QPainter&, const QRectF&)>& draw) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QRectF frame(QPointF(0, 0), size);
  switch (formatOf(path)) {
    case PictureFormat::Png: {
      // The pixels are asked for in one piece: a size beyond any memory is refused before it is
      // tried, one the machine cannot give when the allocation fails.
      constexpr qint64 kMostPictureBytes = qint64{4} << 30;
      const bool tooLarge = qint64{size.width()} * qint64{size.height()} * 4 > kMostPictureBytes;
      QImage image = tooLarge ? QImage() : QImage(size, QImage::Format_RGB32);
      if (image.isNull()) failToWrite(path, "there is not enough memory for a picture of this size");
      QPainter painter(&image);
      draw(painter, frame);
      painter.end();
      if (!image.save(&buffer, "PNG")) failToWrite(path, "the picture cannot be encoded as PNG");
      break;
    }
    case PictureFormat::Svg: {
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      generator.setSize(size);
      // A user unit a CSS pixel: a browser shows the picture at the size it was drawn.
      generator.setResolution(96);
      generator.setViewBox(frame);
      QPainter painter(&generator);
      draw(painter, frame);
      break;
    }
    case PictureFormat::Pdf: {
      QPdfWriter writer(&buffer);
      writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setResolution(72);
      QPainter painter(&writer);
      draw(painter, frame);
      break;
    }
    case PictureFormat::None:
      failToWrite(path, "the name does not end in .png, .svg or .pdf");
  }
  if (bytes.isEmpty()) failToWrite(path, "the picture could not be drawn");
  return bytes;
}

}  // namespace

bool isPlotFileName(const std::string& path) { return formatOf(path) != PictureFormat::None; }

void writePictureFile(FileSystem& files, const std::string& path, QSize size,
                      const std::function<void(QPainter&, const QRectF&)>& draw) {
  const QByteArray bytes = pictureBytes(path, size, draw);
  writeWholeFile(files, path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void writePlotFile(FileSystem& files, const PlotFigure& figure, const std::string& path, int width, int height,
                   bool vectorLines) {
  ensureApplication();
  writePictureFile(files, path, QSize(width, height),
                   [&](QPainter& painter, const QRectF& frame) { drawFigure(painter, frame, figure, vectorLines); });
}

}  // namespace qtv
