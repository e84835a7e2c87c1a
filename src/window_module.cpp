// The entry point of the window module (window_module.h): its table of the functions the
// program calls in it.
#include "window_module.h"

#include "ui/qt/qt_platform.h"
#include "view/plot_file.h"
#include "view/qt_messages.h"
#include "view/view_command.h"

extern "C" const qtv::WindowModule* qtvWindowModule() {
  static const qtv::WindowModule module{QTV_VERSION,         &qtv::isPlotFileName, &qtv::routeQtMessages,
                                        &qtv::writePlotFile, &qtv::runViewer,      &qtv::startQtPlatform};
  return &module;
}
