/*
 * Collects the visited steps of each chosen node into in-memory series for plotting. takeStep
 * appends the step's time and whatever quantities its records carry. readNodeSeries runs one
 * extraction pass that feeds these series.
 */
#include "history/node_series.h"

#include "history/node_outputs.h"

namespace qtv {

void NodeSeries::takeStep(const NodeStep& step) {
  times_.push_back(step.stepTime);
  // The u01 record holds n displacements followed by n velocities, so half its length is the
  // direction count. An empty span adds nothing, and those series stay empty.
  for (std::size_t d = 0; d < step.u01Words.size() / 2 && d < 3; ++d) {
    values_[0][d].push_back(step.displacement(d));
    values_[1][d].push_back(step.velocity(d));
  }
  for (std::size_t d = 0; d < step.u2Words.size() && d < 3; ++d) values_[2][d].push_back(step.acceleration(d));
}

std::vector<NodeSeries> readNodeSeries(FileSystem& files, const std::string& workDirectory,
                                       const AnalysisDescription& description, const RunParameters& parameters) {
  ResultsFiles results(files, workDirectory, description.dofPerNode);
  NodesInMemory<NodeSeries> series;
  runPass(ExtractionPlan(description, parameters), results, series);
  return series.take();
}

}  // namespace qtv
