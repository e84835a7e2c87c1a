#pragma once
// One sequential pass over the results files for a group of chosen nodes.
//
// The record of node k at step s is s*nodeCount + k, so the records of nodes kmin..kmax at
// step s lie together, and step after step at a fixed stride. The pass reads, in one read per
// block, runs of visited steps from the span of the group's nodes; with a Step Frequency whose
// stride exceeds a block it reads each visited step's span alone. Each file is read front to
// back once, and every byte read belongs to a visited step (and to its spans, between the
// group's first and last node). The blocks are read a few ahead of their use, each file on a
// thread of its own (read_ahead.h); the sinks are fed on the calling thread: after each block
// it hands every visited step of the block to the sink of every node of the group (see
// node_sink.h for the order).
#include <cstddef>
#include <cstdint>
#include <span>

#include "extraction/node_sink.h"
#include "extraction/step_window.h"
#include "input/results_files.h"

namespace qtv {

// The bytes of one read of a results file. The blocks are read on threads of their own and the
// records taken from them are fetched into the cache ahead, so a block need not stay in the
// cache; 2 MB blocks hand a quarter as many rounds from thread to thread as 512 KB ones did,
// and the pass of two nodes over cached results took 113-119 ms instead of 137-140 (medians of
// 9 in two sessions).
inline constexpr std::size_t kReadBlockBytes = std::size_t{2} << 20;

// A chosen node and the sink its records go to.
struct ChosenNode {
  std::int32_t node;
  NodeSink* sink;
};

// Told how far an extraction has come: begin() once with the bytes all its passes read, then
// advance() after every read.
class PassProgress {
 public:
  virtual ~PassProgress() = default;
  virtual void begin(std::uint64_t totalBytes) = 0;
  virtual void advance(std::uint64_t bytesRead) = 0;
};

class ExtractionPass {
 public:
  // A file the run does not need is null and never read. `visitedSteps` is the number of steps
  // the walk visits (StepWindow::visitedStepsUpTo); every node of a pass must hold its records
  // at all of them in both files (checked before, from the files' sizes).
  ExtractionPass(ResultsFile* u01, ResultsFile* u2, std::int32_t dofPerNode, const StepWindow& window,
                 std::int64_t visitedSteps, std::size_t blockBytes);

  // The bytes a pass over these nodes reads from both files.
  std::uint64_t bytesToRead(std::span<const ChosenNode> nodes) const;
  // Reads the files once and feeds the sinks. Throws FatalError from a read or a sink.
  void run(std::span<const ChosenNode> nodes, PassProgress* progress) const;

 private:
  // Where a group's records lie in one file.
  struct Layout {
    ResultsLayout results;
    std::int32_t firstNode;   // kmin
    std::uint64_t spanBytes;  // records of kmin..kmax
    std::uint64_t stride;     // bytes from one visited step to the next
    // Where the span of a step begins in the file.
    std::uint64_t spanStart(std::int64_t step) const { return results.recordOffset(step, firstNode); }
  };
  Layout layoutOf(const ResultsFile& file, std::int32_t firstNode, std::int32_t lastNode) const;
  // Visited steps per read: as many as a block holds, at least one.
  std::int64_t stepsPerRead(std::int32_t firstNode, std::int32_t lastNode) const;

  ResultsFile* u01_;
  ResultsFile* u2_;
  std::size_t wordsPerQuantity_;  // dofPerNode, at most 3
  StepWindow window_;
  std::int64_t visitedSteps_;
  std::size_t blockBytes_;
};

}  // namespace qtv
