#pragma once
// One pass over the results files for a group of chosen nodes.
//
// The record of node k at step s is s*nodeCount + k, so the records of the group at one step
// lie in one span, and step after step at a fixed stride. Each file is read by the density of
// what the group needs there (record_reads.h): nodes that lie together are read in spans, runs
// of visited steps a read, front to back; a few nodes far apart are read record by record (or
// a few records a read), many reads in flight, so that only their pages are read. No byte is
// read past the last record needed. The reads go ahead of their use on threads of their own
// (read_ahead.h); the sinks are fed on the calling thread: after each round of steps it hands
// every visited step of the round to the sink of every node of the group (see node_sink.h for
// the order).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "extraction/node_sink.h"
#include "extraction/record_reads.h"
#include "extraction/step_window.h"
#include "input/results_files.h"

namespace qtv {

// The most bytes a round of reads of a results file takes. The rounds are read on threads of
// their own and the records taken from them are fetched into the cache ahead, so a round need
// not stay in the cache; 2 MB blocks hand a quarter as many rounds from thread to thread as 512 KB ones did,
// and the pass of two nodes over cached results took 113-119 ms instead of 137-140 (medians of
// 9 in two sessions).
inline constexpr std::size_t kReadBlockBytes = std::size_t{2} << 20;

// A chosen node and the sink its records go to.
struct ChosenNode {
  std::int32_t node;
  NodeSink* sink;
};

// Told how far an extraction has come: begin() once with the bytes all its passes read, then
// advance() after every round.
class PassProgress {
 public:
  virtual ~PassProgress() = default;
  virtual void begin(std::uint64_t totalBytes) = 0;
  virtual void advance(std::uint64_t bytesRead) = 0;
};

// How a pass reads the chosen records of a file: by their density, as the program does, or
// always in spans or always record by record (for tests and benchmarks: the environment
// variable QTV_READING=dense or sparse).
enum class Reading { ByDensity, Dense, Sparse };
Reading readingOfTheEnvironment();

class ExtractionPass {
 public:
  // A file the run does not need is null and never read. `visitedSteps` is the number of steps
  // the walk visits (StepWindow::visitedStepsUpTo); every node of a pass must hold its records
  // at all of them in both files (checked before, from the files' sizes).
  ExtractionPass(ResultsFile* u01, ResultsFile* u2, std::int32_t dofPerNode, const StepWindow& window,
                 std::int64_t visitedSteps, std::size_t blockBytes, Reading reading = readingOfTheEnvironment());

  // The bytes a pass over these nodes reads from both files.
  std::uint64_t bytesToRead(std::span<const ChosenNode> nodes) const;
  // Reads the files once and feeds the sinks. Throws FatalError from a read or a sink.
  void run(std::span<const ChosenNode> nodes, PassProgress* progress) const;

 private:
  // The files read and where the group's records lie in each.
  struct FileRecords {
    ResultsFile* file;
    RecordReads reads;
    std::size_t words;  // handed to a sink per record
  };
  std::vector<FileRecords> recordsOf(std::span<const ChosenNode> nodes) const;
  // Visited steps per round: as many as a block holds in every file, at least one.
  std::int64_t stepsPerRound(const std::vector<FileRecords>& files) const;

  ResultsFile* u01_;
  ResultsFile* u2_;
  std::size_t wordsPerQuantity_;  // dofPerNode, at most 3
  StepWindow window_;
  std::int64_t visitedSteps_;
  std::size_t blockBytes_;
  std::uint64_t mergeGap_;
};

}  // namespace qtv
