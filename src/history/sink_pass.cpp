#include "history/sink_pass.h"

#include "history/window_records.h"
#include "input/results_files.h"

namespace qtv {

void feedNodeSinks(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                   const RunParameters& parameters, std::span<const ChosenNode> nodes) {
  // Without a quantity to read the results files are not even opened.
  if (!readsU01(parameters) && !readsU2(parameters)) return;
  ResultsFiles results(files, workDirectory, description.dofPerNode);
  feedNodeSinks(results, description, parameters, nodes);
}

}  // namespace qtv
