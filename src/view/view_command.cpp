/*
 * Starts a Qt session and, if there is none, writes one line that points to the windowless `qtv
 * plot` and returns 1. Otherwise it shows the history viewer and returns the Qt event loop's
 * status once the window is closed.
 */
#include "view/view_command.h"

#include <QApplication>
#include <utility>

#include "input/analysis_description.h"
#include "ui/qt/qt_platform.h"
#include "text/printable_text.h"
#include "view/history_viewer.h"

namespace qtv {

int runViewer(int& argc, char** argv, const std::string& workDirectory, AnalysisDescription description,
              const std::optional<RunParameters>& choice, FileSystem& files, std::ostream& errors,
              const FollowSource* follow) {
  const auto session = startQtPlatform(argc, argv);
  if (!session) {
    // The work directory goes through printableText, so bytes a terminal would act on are shown
    // escaped in this line.
    errors << "qtv: view: no display to open a window on; draw the histories into a file instead: qtv plot "
           << printableText(workDirectory) << " --nodes ... -o plot.png\n";
    return 1;
  }
  HistoryViewer viewer(files, workDirectory, std::move(description), choice, follow);
  viewer.show();
  return QApplication::exec();
}

}  // namespace qtv
