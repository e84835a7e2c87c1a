#pragma once
// The model in the words scripts use (`qtv info --json` and the Python module): its stored
// steps, the time of the last, and the restrained and offered nodes as ranges.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input/analysis_description.h"

namespace qtv {

// A set of nodes as ascending ranges first-last, each above the one before.
struct NodeSet {
  std::int64_t count = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;

  void add(std::int64_t first, std::int64_t last);
};

// The restrained nodes (every degree of freedom fixed) and the offered ones (the others), as
// ascending ranges. Only the nodes a restraint line names can be restrained, so the work and
// the ranges follow the lines, not the node count.
std::pair<NodeSet, NodeSet> restrainedAndOffered(const AnalysisDescription& d);

// The steps the results files hold (stepCount, none when it is below 1).
std::int64_t storedSteps(const AnalysisDescription& d);
// The time of the last stored step as its step's time text ("10", "8.685").
std::string durationText(const AnalysisDescription& d);

}  // namespace qtv
