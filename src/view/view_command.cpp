#include "view/view_command.h"

#include <QApplication>

#include "input/analysis_description.h"
#include "input/work_directory.h"
#include "platform/program_end.h"
#include "ui/qt/qt_platform.h"
#include "text/printable_text.h"
#include "view/history_viewer.h"

namespace qtv {

int runViewer(int& argc, char** argv, const std::string& workDirectory, FileSystem& files, std::ostream& errors) {
  if (!requiredFilesExist(files, workDirectory)) {
    throw UsageError(printableText(workDirectory) + ": not a work directory: comdin.dat and u01.unf are needed");
  }
  AnalysisDescription description = readAnalysisDescription(files, workDirectory);
  const auto session = startQtPlatform(argc, argv);
  if (!session) {
    errors << "qtv: view: no display to open a window on; draw the histories into a file instead: qtv plot "
           << printableText(workDirectory) << " --nodes ... -o plot.png\n";
    return 1;
  }
  HistoryViewer viewer(files, workDirectory, std::move(description));
  viewer.show();
  return QApplication::exec();
}

}  // namespace qtv
