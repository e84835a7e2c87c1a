/*
 * Writes one node's history as comma-separated text: a header, then one row per step holding the
 * step time and each chosen value. The header and the constructor walk the same columns in the
 * same order, so each header name lines up with the word its row values are taken from.
 */
#include "history/node_csv_file.h"

#include <algorithm>

#include "text/direction_text.h"
#include "text/number_text.h"

namespace qtv {
namespace {

// The chosen columns after the time, in order: quantity letter, direction (0-based).
template <typename Visit>
void forEachColumn(const RunParameters& parameters, std::int32_t dofPerNode, Visit visit) {
  const bool wanted[] = {parameters.wantDisplacement, parameters.wantVelocity, parameters.wantAcceleration};
  for (std::size_t q = 0; q < 3; ++q) {
    // Directions beyond the node's degrees of freedom are skipped, and a negative dofPerNode gives
    // no column at all.
    for (std::size_t d = 0; d < static_cast<std::size_t>(std::clamp(dofPerNode, 0, 3)); ++d) {
      if (wanted[q] && parameters.wantDirection[d]) visit(q, d);
    }
  }
}

}  // namespace

std::string csvFileName(std::int32_t node) { return integerText(node) + ".csv"; }

std::string csvHeader(const RunParameters& parameters, std::int32_t dofPerNode) {
  std::string header = "time";
  forEachColumn(parameters, dofPerNode, [&](std::size_t q, std::size_t d) {
    header += ',';
    header += "dva"[q];
    header += directionLetter(static_cast<int>(d) + 1);
  });
  return header;
}

NodeCsvFile::NodeCsvFile(FileSystem& files, const std::string& path, const RunParameters& parameters,
                         std::int32_t dofPerNode)
    : file_(files, path) {
  // u01.unf holds displacements then velocities (n words each), u2.unf accelerations.
  const auto n = static_cast<std::size_t>(std::clamp(dofPerNode, 0, 3));
  forEachColumn(parameters, dofPerNode, [&](std::size_t q, std::size_t d) {
    // Accelerations come from u2 word d; displacement and velocity come from u01 word q*n+d, so
    // with n = 3, velocity Y is word 3+1 = 4.
    columns_[columnCount_++] = q == 2 ? Column{true, d} : Column{false, q * n + d};
  });
  write(csvHeader(parameters, dofPerNode) + "\r\n");
}

void NodeCsvFile::write(std::string_view line) {
  file_.writeText(line);
  // Every line passes through here, the header included, so the counts include it.
  ++lineCount_;
  byteCount_ += line.size();
}

void NodeCsvFile::takeStep(const NodeStep& step) {
  row_ = shortestText(step.stepTime);
  for (std::size_t c = 0; c < columnCount_; ++c) {
    row_ += ',';
    row_ += shortestText(columns_[c].fromU2 ? step.u2Words[columns_[c].word] : step.u01Words[columns_[c].word]);
  }
  row_ += "\r\n";
  write(row_);
}

}  // namespace qtv
