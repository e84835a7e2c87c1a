/*
 * Shows this platform's message boxes in Qt, both with the critical icon. One asks Retry or Cancel
 * and reads any way out but Cancel as Retry; the other shows a fatal error with only OK. Both run
 * modally and return once closed.
 */
#include "ui/qt/qt_message_box.h"

#include <QMessageBox>

namespace qtv {

namespace {

QString boxText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MessageBoxAnswer QtMessageBox::show(std::string_view text, std::string_view caption) {
  QMessageBox box(QMessageBox::Critical, boxText(caption), boxText(text),
                  QMessageBox::Retry | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Retry);
  // Escape presses Cancel, so it reads back as Cancel below.
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  // Only Cancel is told apart; any other way out counts as Retry.
  return box.clickedButton() == box.button(QMessageBox::Cancel) ? MessageBoxAnswer::Cancel
                                                                 : MessageBoxAnswer::Retry;
}

void showFatalErrorBox(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("QTV: ERROR"), boxText(text), QMessageBox::Ok);
  box.exec();
}

}  // namespace qtv
