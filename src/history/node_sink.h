#pragma once
// What the extraction hands on: the records of the chosen nodes at every visited step.
//
// The results files are step-major (the record of node k at step s is s*nodeCount + k), so the
// extraction reads them once, front to back, and at each visited step of the time window hands
// the records of every chosen node to that node's sink. A sink is whatever consumes a node's
// history: its history files, CSV rows, peak statistics, plot series. Several sinks of one node
// share a pass by being wrapped in one that forwards to each.
//
// Order of the calls in one pass: the visited steps in increasing step order; within a step
// the chosen nodes in the order in which they were chosen. Every sink of a pass sees every
// visited step of the window exactly once.
#include <cstdint>
#include <span>

namespace qtv {

// One visited step of one node.
struct NodeStep {
  std::int32_t node;
  std::int64_t stepIndex;  // s: the step's index in the results files (its record block)
  float stepTime;          // float(s) * DT in single precision, computed from the index
  // The node's record in u01.unf: displacements in directions 1..n, then velocities in
  // directions 1..n (n = dofPerNode, at most 3). Empty when the run reads no u01.unf.
  std::span<const float> u01Words;
  // The node's accelerations in directions 1..n from u2.unf. Empty when the run reads no
  // u2.unf.
  std::span<const float> u2Words;
};

class NodeSink {
 public:
  virtual ~NodeSink() = default;
  // One visited step of the sink's node. The spans are valid during the call only. May throw
  // FatalError (e.g. a file that cannot be written), which ends the pass.
  virtual void takeStep(const NodeStep& step) = 0;
};

}  // namespace qtv
