#include "outputs/node_csv_file.h"

#include <algorithm>

#include "text/direction_text.h"
#include "text/number_text.h"

namespace qtv {
namespace {

// The chosen columns after the time, in order: displacement, velocity, acceleration, each in
// the chosen directions.
template <typename Visit>
void forEachColumn(const ExtractionPlan& plan, Visit visit) {
  for (const Quantity quantity : {Quantity::Displacement, Quantity::Velocity, Quantity::Acceleration}) {
    if (!plan.wants(quantity)) continue;
    for (const std::size_t d : plan.directions) visit(quantity, d);
  }
}

}  // namespace

std::string csvFileName(std::int32_t node) { return integerText(node) + ".csv"; }

std::string csvHeader(const ExtractionPlan& plan) {
  std::string header = "time";
  forEachColumn(plan, [&](Quantity quantity, std::size_t d) {
    header += ',';
    header += quantity == Quantity::Displacement ? 'd' : quantity == Quantity::Velocity ? 'v' : 'a';
    header += directionLetter(static_cast<int>(d) + 1);
  });
  return header;
}

NodeCsvFile::NodeCsvFile(FileSystem& files, const std::string& path, const ExtractionPlan& plan,
                         std::span<char> buffer)
    : file_(files, path, buffer), times_(plan.window.DT()) {
  forEachColumn(plan, [&](Quantity quantity, std::size_t d) { columns_[columnCount_++] = {quantity, d}; });
  write(csvHeader(plan) + "\r\n");
}

void NodeCsvFile::write(std::string_view line) {
  file_.writeText(line);
  ++lineCount_;
  byteCount_ += line.size();
}

void NodeCsvFile::takeStep(const NodeStep& step) {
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
