#pragma once
// The history of one node as one CSV file, "12.csv" in the history directory: a header line
// "time,dx,dy,vx,..." for the chosen quantities (displacement, velocity, acceleration, in this
// order) and directions (x, y, z), then one row per visited step; numbers in their shortest
// text that reads back to the same 32-bit value, the time as its step's time (stepTimeText:
// 0.1, not 0.099999994); lines end with CR LF.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "extraction/extraction_plan.h"
#include "outputs/history_files.h"
#include "outputs/node_outputs.h"
#include "text/step_time_text.h"

namespace qtv {

// "12.csv"
std::string csvFileName(std::int32_t node);

// "time,dx,dz,ax,az" for the plan's quantities (the phase plane has no columns of its own) and
// directions.
std::string csvHeader(const ExtractionPlan& plan);

class NodeCsvFile final : public NodeFiles {
 public:
  // Creates the file beside the old one, writing through `buffer`, and writes the header.
  // Throws FatalError naming it.
  NodeCsvFile(FileSystem& files, const std::string& path, const ExtractionPlan& plan, std::span<char> buffer);

  const std::string& path() const { return file_.path(); }
  // One row: the step's time and the chosen values.
  void takeStep(const NodeStep& step) override;
  // The file, to be put in place once complete.
  std::span<HistoryFile* const> files() const override { return {&filePointer_, 1}; }
  // Lines (the header and the rows) and bytes written.
  std::uint64_t lineCount() const override { return lineCount_; }
  std::uint64_t byteCount() const override { return byteCount_; }

 private:
  // Writes one line (ending in CR LF) and counts it.
  void write(std::string_view line);

  HistoryFile file_;
  HistoryFile* const filePointer_ = &file_;
  StepTimes times_;
  ValueColumn columns_[9]{};
  std::size_t columnCount_ = 0;
  std::string row_;
  std::uint64_t lineCount_ = 0;
  std::uint64_t byteCount_ = 0;
};

}  // namespace qtv
