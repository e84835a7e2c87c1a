#include "ui/qt/qt_platform.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <utility>

#include "ui/qt/qt_dialog.h"
#include "ui/qt/qt_file_open_box.h"
#include "ui/qt/qt_message_box.h"
#include "ui/qt/window_system.h"
#include "dialog/dialog_facility.h"

namespace qtv {

namespace {

// The session: the application first in, last out, as the windows need it.
class QtSession final : public QtPlatformSession {
 public:
  explicit QtSession(ListSelectionParser parser) : dialog_(std::move(parser)) {}

  FileOpenBox& fileOpenBox() override { return fileOpenBox_; }
  MessageBox& messageBox() override { return messageBox_; }
  DialogFacility& dialog() override { return dialog_; }
  void showFatalError(std::string_view text) override { showFatalErrorBox(text); }

  std::unique_ptr<QApplication> application;

 private:
  QtFileOpenBox fileOpenBox_;
  QtMessageBox messageBox_;
  QtDialog dialog_;
};

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Qt ends the whole process (qFatal, abort) when its platform plugin cannot start, for example
// when the X server refuses the connection. So a child process starts Qt first, silently and
// without a core dump, and only the child can die of it.
bool qtStartsInChild(int argc, char** argv) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    qInstallMessageHandler(discardMessage);
    const QGuiApplication probe(argc, argv);
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::unique_ptr<QtPlatformSession> startQtPlatform(int& argc, char** argv, ListSelectionParser parser) {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  if (!windowSystemNamed()) return nullptr;
  if (!qtStartsInChild(argc, argv)) return nullptr;

  // Start-up warnings (missing runtime folder, unknown theme) are no business of the console.
  const QtMessageHandler previous = qInstallMessageHandler(discardMessage);
  auto session = std::make_unique<QtSession>(std::move(parser));
  session->application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  return session;
}

}  // namespace qtv
