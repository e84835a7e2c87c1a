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
#include <cstddef>
#include <cstdint>
#include <span>

#include "extraction/quantity.h"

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

  // The words of a record by what they are, direction d from 0: u01.unf holds the n
  // displacements, then the n velocities; u2.unf the n accelerations.
  float displacement(std::size_t d) const { return u01Words[d]; }
  float velocity(std::size_t d) const { return u01Words[u01Words.size() / 2 + d]; }
  float acceleration(std::size_t d) const { return u2Words[d]; }
  // The value of displacement, velocity or acceleration; the phase plane is the pair of
  // displacement and velocity and has no value of its own.
  float value(Quantity quantity, std::size_t d) const {
    switch (quantity) {
      case Quantity::Displacement: return displacement(d);
      case Quantity::Velocity: return velocity(d);
      default: return acceleration(d);
    }
  }
};

class NodeSink {
 public:
  virtual ~NodeSink() = default;
  // One visited step of the sink's node. The spans are valid during the call only. May throw
  // FatalError (e.g. a file that cannot be written), which ends the pass.
  virtual void takeStep(const NodeStep& step) = 0;
};

class LineBuffers;

// The lines the pass writes to each file of a node (when the node's records are all there),
// and where the files' buffers are taken from, one per file, valid until the node's group is
// closed.
struct FileLines {
  std::int64_t total;
  LineBuffers& buffers;
};

// A node's sink as one output of a pass made it: what it writes, to be put in place once its
// group of nodes has been read. Outputs held in memory write nothing.
class NodeOutput : public NodeSink {
 public:
  virtual std::size_t fileCount() const { return 0; }
  virtual std::uint64_t lineCount() const { return 0; }
  virtual std::uint64_t byteCount() const { return 0; }
};

}  // namespace qtv
