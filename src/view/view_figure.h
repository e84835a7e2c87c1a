#pragma once
// The figure the viewer shows, read per results file: the displacement, velocity and phase
// plane come from u01.unf, the acceleration from u2.unf, so a results file that cannot serve
// takes only its own panels away and tells why in their place.
#include <string>
#include <vector>

#include "outputs/plot_figure.h"
#include "extraction/extraction_pass.h"
#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"
#include "view/plot_scene.h"

namespace qtv {

struct ViewFigure {
  PlotFigure figure;  // panels in the order displacement, velocity, acceleration, phase plane
  std::vector<PanelFailure> failures;
};

// The chosen histories as readPlotFigure gives them, each line in about `columns` columns,
// read in one pass per results file; a FatalError of a pass becomes the failure of that file's
// panels. `progress`, when given, is told the bytes of both passes before either reads.
ViewFigure readViewFigure(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                          const RunParameters& parameters, std::size_t columns, PassProgress* progress = nullptr);

}  // namespace qtv
