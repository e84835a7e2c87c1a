#pragma once
// The chosen nodes' records of the time window, handed to their sinks, for the consumers that
// write no history file (peaks, plot series).
#include <cstdint>
#include <span>
#include <string>

#include "history/node_sink.h"
#include "history/run_parameters.h"
#include "input/analysis_description.h"

namespace qtv {

struct NodeAndSink {
  std::int32_t node;
  NodeSink* sink;
};

// Opens the work directory's results files and feeds every visited step of the window to each
// node's sink, steps in increasing order and within a step the nodes in the order given. Only
// the files the wanted quantities need are read: u01.unf for displacement, velocity or the phase
// plane, u2.unf for acceleration; without either nothing is read and no sink is called. Throws
// FatalError naming the file when a record is missing.
void feedNodeSinks(const std::string& workDirectory, const AnalysisDescription& description,
                   const RunParameters& parameters, std::span<const NodeAndSink> nodes);

}  // namespace qtv
