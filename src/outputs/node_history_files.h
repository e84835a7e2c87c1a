#pragma once
// The set of one node's history files: which files, their order, their console lines, and
// their end (closed, then put in place together).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "extraction/extraction_plan.h"
#include "outputs/history_files.h"
#include "outputs/node_outputs.h"
#include "text/number_text.h"
#include "platform/platform.h"

namespace qtv {

// The time field of the step formatted last. A pass hands each step to every node in turn, so
// the nodes of a run share one and each step's time is formatted once, not once per node.
class StepTimeField {
 public:
  const char* of(std::int64_t stepIndex, float stepTime) {
    if (stepIndex != stepIndex_) {
      formatHistoryField(stepTime, text_.data());
      stepIndex_ = stepIndex;
    }
    return text_.data();
  }

 private:
  std::int64_t stepIndex_ = -1;
  std::array<char, kHistoryFieldWidth> text_{};
};

// What the files of every node of a run share.
struct NodeFilesRequest {
  FileSystem& files;
  const std::string& historyDirectory;
  const ExtractionPlan& plan;
  FileLines lines;          // of each file
  Console* console;         // null: no per-node and per-file lines
  bool romanian;
  StepTimeField& timeField;  // shared by the nodes of the run
};

// Opened in the order displacement, velocity, phase plane, acceleration, and within a quantity
// the chosen directions ascending; that is also the order of the lines of a step. The node's
// console lines are the node line, one line per file as it is opened, and the working line.
class NodeHistoryFiles final : public NodeFiles {
 public:
  // Creates the files (beside the old ones) and writes the node's console lines. Throws
  // FatalError naming a file that cannot be created; the files created before are removed.
  NodeHistoryFiles(const NodeFilesRequest& request, std::int32_t node);

  std::uint64_t lineCount() const override { return lineCount_; }
  std::uint64_t byteCount() const override { return lineCount_ * HistoryFile::kLineLength; }

  // One line in every file.
  void takeStep(const NodeStep& step) override;
  // The files direction by direction, each in the order of the quantities: the order in which
  // they are closed and put in place (putInPlace), together, so a failure leaves the node's old
  // files as they were.
  std::span<HistoryFile* const> files() const override { return {closeOrder_.data(), outputCount_}; }

 private:
  static constexpr std::size_t kQuantityCount = 4;
  static constexpr std::size_t kMaxDirections = 3;

  // The numbers of a step, each formatted once however many files show it: the time, then the
  // displacement, the velocity and the acceleration of each direction.
  static constexpr std::size_t kFieldCount = 1 + 3 * kMaxDirections;
  static constexpr std::uint8_t kTimeField = 0;
  static std::uint8_t displacementField(std::size_t i) { return static_cast<std::uint8_t>(1 + i); }
  static std::uint8_t velocityField(std::size_t i) { return static_cast<std::uint8_t>(1 + kMaxDirections + i); }
  static std::uint8_t accelerationField(std::size_t i) { return static_cast<std::uint8_t>(1 + 2 * kMaxDirections + i); }

  // One open file and the fields of its lines.
  struct Output {
    HistoryFile* file;
    std::uint8_t first;
    std::uint8_t second;
  };

  // [quantity][direction - 1]
  std::array<std::array<std::optional<HistoryFile>, kMaxDirections>, kQuantityCount> files_;
  std::array<Output, kQuantityCount * kMaxDirections> outputs_{};
  std::array<HistoryFile*, kQuantityCount * kMaxDirections> closeOrder_{};
  std::size_t outputCount_ = 0;
  std::array<bool, kFieldCount> fieldUsed_{};
  std::array<std::array<char, kHistoryFieldWidth>, kFieldCount> fields_{};
  StepTimeField& timeField_;
  std::uint64_t lineCount_ = 0;
};

}  // namespace qtv
