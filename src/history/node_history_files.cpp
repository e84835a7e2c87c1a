/*
 * Opens one node's history files and, for each step, writes one line to each of them. The
 * constructor creates a file for each wanted quantity and chosen direction, announces it on the
 * console, and records which two fields make up its lines. takeStep formats each needed field once
 * per step and builds every file's line from those shared fields, so a displacement used by both a
 * displacement file and a phase-plane file is formatted only once.
 */
#include "history/node_history_files.h"

#include <algorithm>
#include <cstring>

#include "text/direction_text.h"
#include "history/node_messages.h"
#include "input/work_directory.h"

namespace qtv {

NodeHistoryFiles::NodeHistoryFiles(const NodeFilesRequest& request, std::int32_t node)
    : timeField_(request.timeField) {
  const RunParameters& parameters = request.parameters;
  const auto directions = static_cast<std::size_t>(
      std::clamp(request.dofPerNode, 0, static_cast<std::int32_t>(kMaxDirections)));
  directions_ = directions;
  const std::string nodeText = integerText(node);
  if (request.console != nullptr) request.console->writeLine(nodeLine(request.romanian, nodeText));

  const std::array<bool, kQuantityCount> wanted{parameters.wantDisplacement, parameters.wantVelocity,
                                                parameters.wantPhasePlane, parameters.wantAcceleration};
  for (std::size_t q = 0; q < kQuantityCount; ++q) {
    if (!wanted[q]) continue;
    const auto quantity = static_cast<Quantity>(q);
    const bool phasePlane = quantity == Quantity::PhasePlane;
    for (std::size_t i = 0; i < directions; ++i) {
      if (!parameters.wantDirection[i]) continue;
      const int direction = static_cast<int>(i) + 1;
      // A file that cannot be created throws from this emplace, before its own path line is
      // written to the console.
      HistoryFile& file = files_[q][i].emplace(
          request.files, workDirectoryFile(request.historyDirectory, historyFileName(nodeText, direction, quantity)),
          request.bufferLines);
      // Each line holds two fields: the time with a displacement, velocity or acceleration, or,
      // for the phase plane, the displacement with the velocity of the same direction.
      const std::uint8_t fields[kQuantityCount][2] = {{kTimeField, displacementField(i)},
                                                      {kTimeField, velocityField(i)},
                                                      {displacementField(i), velocityField(i)},
                                                      {kTimeField, accelerationField(i)}};
      outputs_[outputCount_++] = {&file, fields[q][0], fields[q][1]};
      // Only fields marked here are formatted by takeStep; the rest are never touched.
      fieldUsed_[fields[q][0]] = fieldUsed_[fields[q][1]] = true;
      if (request.console != nullptr) {
        request.console->writeLine(phasePlane ? "    " + file.path()
                                              : std::string(" ") + directionLetter(static_cast<int>(i) + 1) + ": " + file.path());
      }
    }
  }
  std::size_t closing = 0;
  // The close order goes direction by direction, with quantities in order within each, unlike the
  // quantity-first creation order: for X and Z, all of X's files come before Z's.
  for (std::size_t i = 0; i < kMaxDirections; ++i) {
    for (auto& quantityFiles : files_) {
      if (auto& file = quantityFiles[i]) closeOrder_[closing++] = &*file;
    }
  }
  if (request.console != nullptr) request.console->writeLine(workingForNodeLine(request.romanian, node));
}

void NodeHistoryFiles::takeStep(const NodeStep& step) {
  // u01.unf words: displacements 0..n-1, velocities n..2n-1; u2.unf words: accelerations.
  if (fieldUsed_[kTimeField]) {
    // The time text is copied from the shared timeField_ for this step index, not formatted here.
    std::memcpy(fields_[kTimeField].data(), timeField_.of(step.stepIndex, step.stepTime), kHistoryFieldWidth);
  }
  for (std::size_t i = 0; i < directions_; ++i) {
    if (fieldUsed_[displacementField(i)]) formatHistoryField(step.u01Words[i], fields_[displacementField(i)].data());
    // The velocity of direction i is u01 word directions_ + i, for example word 4 for Y when there
    // are three directions.
    if (fieldUsed_[velocityField(i)]) formatHistoryField(step.u01Words[directions_ + i], fields_[velocityField(i)].data());
    if (fieldUsed_[accelerationField(i)]) formatHistoryField(step.u2Words[i], fields_[accelerationField(i)].data());
  }
  for (std::size_t k = 0; k < outputCount_; ++k) {
    const Output& output = outputs_[k];
    output.file->writeLine(fields_[output.first].data(), fields_[output.second].data());
  }
  lineCount_ += outputCount_;
}

}  // namespace qtv
