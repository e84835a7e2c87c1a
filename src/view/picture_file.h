#pragma once
// A picture drawn by a function into a PNG, SVG or PDF file, chosen by the file's ending.
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <functional>
#include <string>

namespace qtv {

// Draws with `draw` into a frame of `size` (pixels for PNG, points for PDF, user units for SVG)
// and writes `path`, replacing an old file only once the new one is complete. Needs a running
// Qt application. Throws FatalError naming the file when it cannot be written.
void writePictureFile(const std::string& path, QSize size, const std::function<void(QPainter&, const QRectF&)>& draw);

}  // namespace qtv
