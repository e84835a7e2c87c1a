/*
 * Writes one node's history as CSV. The constructor copies the plan's value columns and writes the
 * header. Each takeStep then builds one row from the step's time and those columns. write counts
 * every line and byte it passes to the HistoryFile.
 */
#include "outputs/node_csv_file.h"

#include "text/direction_text.h"
#include "text/number_text.h"

namespace qtv {

std::string csvFileName(std::int32_t node) { return integerText(node) + ".csv"; }

std::string csvHeader(const ExtractionPlan& plan) {
  std::string header = "time";
  for (const auto& [quantity, d] : plan.valueColumns()) {
    header += ',';
    header += quantity == Quantity::Displacement ? 'd' : quantity == Quantity::Velocity ? 'v' : 'a';
    // directionLetter takes directions from 1, so index 0 gives x.
    header += directionLetter(static_cast<int>(d) + 1);
  }
  return header;
}

NodeCsvFile::NodeCsvFile(FileSystem& files, const std::string& path, const ExtractionPlan& plan,
                         std::span<char> buffer)
    : file_(files, path, buffer), times_(plan.window.DT()) {
  for (const ValueColumn& column : plan.valueColumns()) columns_[columnCount_++] = column;
  write(csvHeader(plan) + "\r\n");
}

void NodeCsvFile::write(std::string_view line) {
  file_.writeText(line);
  ++lineCount_;
  byteCount_ += line.size();
}

void NodeCsvFile::takeStep(const NodeStep& step) {
  // row_ is reused from step to step, so it must be emptied before the time is appended.
  row_.clear();
  times_.append(step.stepIndex, row_);
  for (std::size_t c = 0; c < columnCount_; ++c) {
    row_ += ',';
    row_ += shortestText(step.value(columns_[c].quantity, columns_[c].direction));
  }
  row_ += "\r\n";
  write(row_);
}

}  // namespace qtv
