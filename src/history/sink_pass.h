#pragma once
// The chosen nodes' records of the time window, handed to their sinks, for the consumers that
// write no history file of their own (peaks, plot series, CSV rows).
#include <span>
#include <string>

#include "history/extraction_pass.h"
#include "history/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"

namespace qtv {

// Opens the work directory's results files and feeds every visited step of the window to each
// node's sink in one pass (see node_sink.h for the order). Only the files the wanted quantities
// need are read: u01.unf for displacement, velocity or the phase plane, u2.unf for
// acceleration; without either nothing is read and no sink is called. A record the walk would
// miss is reported before anything is read (FatalError naming the file, the node and the
// step: the first node's, at its first missing step, u01.unf before u2.unf).
void feedNodeSinks(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                   const RunParameters& parameters, std::span<const ChosenNode> nodes);

}  // namespace qtv
