#pragma once
// The one pass of a run: every output (history files, CSV files, peaks, plot series) is fed by
// it, so grouping, the missing-record policy, progress and putting files in place are decided
// here once and every output behaves alike.
#include <cstddef>
#include <cstdint>

#include "extraction/extraction_pass.h"
#include "extraction/extraction_plan.h"
#include "extraction/node_sink.h"
#include "input/results_files.h"

namespace qtv {

// One kind of output of a pass: it makes each node's sink.
class PassOutput {
 public:
  virtual ~PassOutput() = default;
  // Files a node's sink holds open while its group is read; 0 for an output held in memory.
  virtual std::size_t filesPerNode() const = 0;
  // The sink of `node`, whose files take `lines` history lines each: its console lines written
  // and its files created. Valid until closeGroup(). Throws FatalError.
  virtual NodeOutput& openNode(std::int32_t node, FileLines lines) = 0;
  // Puts the files of the first `nodes` nodes opened since the last closeGroup() in place, all
  // made durable together, node after node. Throws FatalError.
  virtual void putGroupInPlace(std::size_t nodes) { (void)nodes; }
  // Lets go of the nodes opened since the last call: complete and their files in place, or,
  // when the group failed, with whatever temporary files they hold removed.
  virtual void closeGroup() {}
};

// What the pass does about a record that a results file lacks, known from the files' sizes
// before anything is read. A followed run has a third rule of its own: it reads only the steps
// every file holds whole (followed_run.h).
enum class MissingRecords {
  // As a walk node after node would: the nodes before the first node that lacks a record are
  // complete and in place, that node is opened (its console lines come) but none of its files
  // replaces an old one, and the run ends with a FatalError naming the file, node and step.
  StopAtTheNode,
  // Nothing is opened or read: the FatalError of the first node that lacks a record comes first.
  RefuseBeforeReading,
};

// What a pass may hold at once. Nodes are taken in groups small enough for both limits.
struct ExtractionBudget {
  std::size_t blockBytes = kReadBlockBytes;         // one read of a results file (three held per file)
  std::size_t bufferBytes = std::size_t{64} << 20;  // the output buffers of the open files
  std::size_t openFiles = 1000;                     // output files open at once
};

// The output files a pass may hold open when the process may open `filesLeft` more files: it
// opens the results files beside them, and for a moment a file being put in place and its
// folder; a few are left to the libraries. At least one.
std::size_t outputFilesWithin(std::size_t filesLeft);

struct ExtractionSummary {
  std::uint64_t files = 0;  // output files completed
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  std::uint64_t bytesToRead = 0;  // of the results files, over all groups
};

// Feeds every visited step of the plan's window to the sink of every chosen node, as if the
// nodes were taken one after the other: the nodes are opened in the order of the plan, in
// groups as large as the budget allows, each group read in one pass over the results files the
// plan reads and its files put in place together. A record missing from a results file is met
// as `missing` says. Any error throws; no old file is lost and no temporary stays.
ExtractionSummary runPass(const ExtractionPlan& plan, ResultsFiles& results, PassOutput& output, MissingRecords missing,
                          const ExtractionBudget& budget = {}, PassProgress* progress = nullptr);

}  // namespace qtv
