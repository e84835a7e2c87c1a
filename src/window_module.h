#pragma once
// The program's windows (plots, the history viewer and the Qt dialog, with Qt under them) are a
// module of their own beside the program, loaded only by a run that draws: the commands that
// draw nothing start without loading Qt and the fifty libraries it brings. The module hands the
// program this table of its entry points. It takes everything else (the pass, the outputs, the
// dialog, the platform) from the program, which exports its symbols to it, so that one copy of
// them, and of their state, serves both: the temporary files an interruption removes, say.
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "dialog/dialog_facility.h"
#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
#include "outputs/plot_figure.h"
#include "platform/file_system.h"
#include "ui/qt/qt_platform.h"
#include "view/followed_figure.h"

namespace qtv {

// The functions of view/ and ui/qt/ of the same names.
struct WindowModule {
  const char* version;  // of the program the module was built with
  bool (*isPlotFileName)(const std::string& path);
  void (*routeQtMessages)();
  void (*writePlotFile)(FileSystem& files, const PlotFigure& figure, const std::string& path, int width, int height,
                        bool vectorLines);
  int (*runViewer)(int& argc, char** argv, const std::string& workDirectory, AnalysisDescription description,
                   const std::optional<RunParameters>& choice, FileSystem& files, std::ostream& errors,
                   const FollowSource* follow);
  std::unique_ptr<QtPlatformSession> (*startQtPlatform)(int& argc, char** argv, ListSelectionParser parser);
};

}  // namespace qtv

// The module's one exported function: its table, which lives as long as the process.
extern "C" const qtv::WindowModule* qtvWindowModule();
