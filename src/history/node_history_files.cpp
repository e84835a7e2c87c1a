#include "history/node_history_files.h"

#include <algorithm>

#include "driver/console_messages.h"
#include "input/work_directory.h"
#include "text/number_text.h"

namespace qtv {

NodeHistoryFiles::NodeHistoryFiles(const NodeFilesRequest& request, std::int32_t node) {
  const RunParameters& parameters = request.parameters;
  const auto directions = static_cast<std::size_t>(
      std::clamp(request.dofPerNode, 0, static_cast<std::int32_t>(kMaxDirections)));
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
      HistoryFile& file = files_[q][i].emplace(
          workDirectoryFile(request.historyDirectory, historyFileName(nodeText, direction, quantity)),
          request.bufferLines);
      // u01.unf words: displacements 0..n-1, velocities n..2n-1; u2.unf: accelerations.
      const bool velocityWord = quantity == Quantity::Velocity || phasePlane;
      outputs_[outputCount_++] = {&file, !phasePlane, i, quantity == Quantity::Acceleration,
                                  velocityWord ? directions + i : i};
      if (request.console != nullptr) {
        request.console->writeLine(phasePlane ? "    " + file.path()
                                              : std::string(" ") + "xyz"[i] + ": " + file.path());
      }
    }
  }
  if (request.console != nullptr) request.console->writeLine(workingForNodeLine(request.romanian, node));
}

void NodeHistoryFiles::takeStep(const NodeStep& step) {
  for (std::size_t k = 0; k < outputCount_; ++k) {
    const Output& output = outputs_[k];
    const float first = output.timeFirst ? step.stepTime : step.u01Words[output.firstWord];
    const float second = (output.secondFromU2 ? step.u2Words : step.u01Words)[output.secondWord];
    output.file->writeLine(first, second);
  }
  lineCount_ += outputCount_;
}

void NodeHistoryFiles::finish() {
  for (std::size_t i = 0; i < kMaxDirections; ++i) {
    for (auto& quantityFiles : files_) {
      if (auto& file = quantityFiles[i]) file->close();
    }
  }
  for (std::size_t i = 0; i < kMaxDirections; ++i) {
    for (auto& quantityFiles : files_) {
      if (auto& file = quantityFiles[i]) file->putInPlace();
    }
  }
}

}  // namespace qtv
