#pragma once
// A picture drawn by a function into a PNG, SVG or PDF file, chosen by the file's ending.
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <functional>
#include <string>

#include "platform/file_system.h"

namespace qtv {

// Draws with `draw` into a frame of `size` (pixels for PNG, points for PDF, user units for SVG)
// in memory, then puts the bytes in place at `path` as writeWholeFile does. The ending is read
// without regard to case. Needs a running Qt application. Throws FatalError naming the file
// when it cannot be written.
void writePictureFile(FileSystem& files, const std::string& path, QSize size,
                      const std::function<void(QPainter&, const QRectF&)>& draw);

}  // namespace qtv
