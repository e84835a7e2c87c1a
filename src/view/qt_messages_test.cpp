/*
 * Runs a table of message types and texts through qtMessageLine: debug, info and warning messages,
 * painter and libpng warnings among them, give nothing, a critical one comes out with its newline
 * and escape byte written as backslash-x escapes after the prefix, and a fatal one keeps its plain
 * text.
 */
#include "view/qt_messages.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

TEST(QtMessages, OnlyCriticalMessagesReachTheConsoleAsOneEscapedLine) {
  const QString arcTo = "QPainterPath::arcTo: Adding point with invalid coordinates, ignoring call";
  const struct {
    QtMsgType type;
    QString text;
    std::optional<std::string> line;
  } cases[] = {
      {QtDebugMsg, "painting", std::nullopt},
      {QtInfoMsg, "painting", std::nullopt},
      {QtWarningMsg, arcTo, std::nullopt},
      {QtWarningMsg, "libpng error: Write Error", std::nullopt},
      {QtCriticalMsg, "font cache\nbroken \x1b[31m", "qtv: font cache\\x0abroken \\x1b[31m"},
      {QtFatalMsg, "no platform", "qtv: no platform"},
  };
  for (const auto& c : cases) EXPECT_EQ(qtMessageLine(c.type, c.text), c.line) << c.text.toStdString();
}

}  // namespace
}  // namespace qtv
