#pragma once
// Qt's own messages on standard error, in the program's voice.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>

namespace qtv {

// The line, without its line end, that a message of Qt becomes on standard error: none for a
// debug, info or warning message (QPainter warns once per point of a line that holds a NaN,
// hundreds of times for one figure, and libpng reports through warnings too: what matters of
// a failed file reaches the user as the file's own error), "qtv: " and the escaped text for a
// critical or fatal one.
std::optional<std::string> qtMessageLine(QtMsgType type, const QString& text);

// From now on, Qt's messages go to standard error as qtMessageLine says.
void routeQtMessages();

}  // namespace qtv
