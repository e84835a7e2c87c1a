/*
 * Installs a Qt message handler that writes only critical and fatal messages to standard error,
 * each as one prefixed, escaped line.
 */
#include "view/qt_messages.h"

#include <iostream>

#include "text/printable_text.h"

namespace qtv {

std::optional<std::string> qtMessageLine(QtMsgType type, const QString& text) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return std::nullopt;
  return "qtv: " + printableText(text.toStdString());
}

namespace {

void writeQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  // Flushed per line so the message shows even if the program ends right after.
  if (const auto line = qtMessageLine(type, text)) std::cerr << *line << '\n' << std::flush;
}

}  // namespace

void routeQtMessages() { qInstallMessageHandler(writeQtMessage); }

}  // namespace qtv
