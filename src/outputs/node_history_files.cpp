/*
 * Opens one node's history files and writes one line to each of them per step. The constructor
 * creates a file for each planned quantity and chosen direction. It records in outputs_ which two
 * shared fields that file's lines show, marks those fields used, and builds the close order
 * direction by direction. takeStep formats each used field once, then every file copies its two
 * fields.
 */
#include "outputs/node_history_files.h"

#include <algorithm>
#include <cstring>

#include "extraction/line_buffers.h"
#include "text/direction_text.h"
#include "outputs/node_messages.h"
#include "input/work_directory.h"

namespace qtv {

NodeHistoryFiles::NodeHistoryFiles(const NodeFilesRequest& request, std::int32_t node)
    : timeField_(request.timeField) {
  const std::string nodeText = integerText(node);
  if (request.console != nullptr) request.console->writeLine(nodeLine(request.romanian, nodeText));

  for (const Quantity quantity : request.plan.quantities) {
    const auto q = static_cast<std::size_t>(quantity);
    const bool phasePlane = quantity == Quantity::PhasePlane;
    for (const std::size_t i : request.plan.directions) {
      const int direction = static_cast<int>(i) + 1;
      HistoryFile& file = files_[q][i].emplace(
          request.files, workDirectoryFile(request.historyDirectory, historyFileName(nodeText, direction, quantity)),
          request.lines.buffers.take(), static_cast<std::uint64_t>(request.lines.total) * HistoryFile::kLineLength);
      // Rows are indexed by the quantity's value: displacement, velocity, phase plane,
      // acceleration. The phase plane pairs displacement with velocity instead of time. For y (i =
      // 1), a velocity file gets fields 0 and 5.
      const std::uint8_t fields[kQuantityCount][2] = {{kTimeField, displacementField(i)},
                                                      {kTimeField, velocityField(i)},
                                                      {displacementField(i), velocityField(i)},
                                                      {kTimeField, accelerationField(i)}};
      outputs_[outputCount_++] = {&file, fields[q][0], fields[q][1]};
      fieldUsed_[fields[q][0]] = fieldUsed_[fields[q][1]] = true;
      if (request.console != nullptr) {
        request.console->writeLine(phasePlane ? "    " + file.path()
                                              : std::string(" ") + directionLetter(direction) + ": " + file.path());
      }
    }
  }
  std::size_t closing = 0;
  for (std::size_t i = 0; i < kMaxDirections; ++i) {
    for (auto& quantityFiles : files_) {
      if (auto& file = quantityFiles[i]) closeOrder_[closing++] = &*file;
    }
  }
  if (request.console != nullptr) request.console->writeLine(workingForNodeLine(request.romanian, node));
}

void NodeHistoryFiles::takeStep(const NodeStep& step) {
  // The time text comes from the shared StepTimeField, which reformats only when the step index
  // changes across all nodes.
  if (fieldUsed_[kTimeField]) {
    std::memcpy(fields_[kTimeField].data(), timeField_.of(step.stepIndex, step.stepTime), kHistoryFieldWidth);
  }
  for (std::size_t i = 0; i < kMaxDirections; ++i) {
    if (fieldUsed_[displacementField(i)]) formatHistoryField(step.displacement(i), fields_[displacementField(i)].data());
    if (fieldUsed_[velocityField(i)]) formatHistoryField(step.velocity(i), fields_[velocityField(i)].data());
    if (fieldUsed_[accelerationField(i)]) formatHistoryField(step.acceleration(i), fields_[accelerationField(i)].data());
  }
  for (std::size_t k = 0; k < outputCount_; ++k) {
    const Output& output = outputs_[k];
    output.file->writeLine(fields_[output.first].data(), fields_[output.second].data());
  }
  lineCount_ += outputCount_;
}

}  // namespace qtv
