#include "extraction/extraction_pass.h"

#include <algorithm>
#include <memory>
#include <vector>


namespace qtv {

namespace {

constexpr std::size_t kMaxDirections = 3;

// The lowest and the highest node number of a group.
std::pair<std::int32_t, std::int32_t> nodeRange(std::span<const ChosenNode> nodes) {
  const auto [low, high] = std::minmax_element(
      nodes.begin(), nodes.end(), [](const ChosenNode& a, const ChosenNode& b) { return a.node < b.node; });
  return {low->node, high->node};
}

}  // namespace

ExtractionPass::ExtractionPass(ResultsFile* u01, ResultsFile* u2, std::int32_t nodeCount,
                               std::int32_t dofPerNode, const StepWindow& window,
                               std::int64_t visitedSteps, std::size_t blockBytes)
    : u01_(u01),
      u2_(u2),
      nodeCount_(nodeCount),
      wordsPerQuantity_(static_cast<std::size_t>(std::clamp(dofPerNode, 0, static_cast<std::int32_t>(kMaxDirections)))),
      window_(window),
      visitedSteps_(visitedSteps),
      blockBytes_(blockBytes) {}

ExtractionPass::Layout ExtractionPass::layoutOf(const ResultsFile& file, std::int32_t firstNode,
                                                std::int32_t lastNode) const {
  const std::uint64_t length = file.recordLength();
  const std::uint64_t stepBytes = static_cast<std::uint64_t>(nodeCount_) * length;
  return {length, stepBytes, static_cast<std::uint64_t>(firstNode - 1) * length,
          static_cast<std::uint64_t>(lastNode - firstNode + 1) * length,
          static_cast<std::uint64_t>(window_.stepFrequency()) * stepBytes};
}

std::int64_t ExtractionPass::stepsPerRead(std::int32_t firstNode, std::int32_t lastNode) const {
  std::int64_t steps = visitedSteps_;
  for (const ResultsFile* file : {u01_, u2_}) {
    if (file == nullptr) continue;
    const Layout layout = layoutOf(*file, firstNode, lastNode);
    if (layout.spanBytes >= blockBytes_) return 1;
    if (layout.stride > 0) {
      steps = std::min(steps, static_cast<std::int64_t>((blockBytes_ - layout.spanBytes) / layout.stride) + 1);
    }
  }
  return std::max<std::int64_t>(steps, 1);
}

std::uint64_t ExtractionPass::bytesToRead(std::span<const ChosenNode> nodes) const {
  if (nodes.empty() || visitedSteps_ <= 0) return 0;
  const auto [firstNode, lastNode] = nodeRange(nodes);
  const auto steps = static_cast<std::uint64_t>(visitedSteps_);
  const std::uint64_t perRead = static_cast<std::uint64_t>(stepsPerRead(firstNode, lastNode));
  const std::uint64_t reads = (steps + perRead - 1) / perRead;
  std::uint64_t bytes = 0;
  for (const ResultsFile* file : {u01_, u2_}) {
    if (file == nullptr) continue;
    const Layout layout = layoutOf(*file, firstNode, lastNode);
    // Every read takes its steps' spans and the gaps between them.
    bytes += steps * layout.spanBytes + (steps - reads) * (layout.stride - layout.spanBytes);
  }
  return bytes;
}

void ExtractionPass::run(std::span<const ChosenNode> nodes, PassProgress* progress) const {
  if (nodes.empty() || visitedSteps_ <= 0) return;
  const auto [firstNode, lastNode] = nodeRange(nodes);
  const std::int64_t perRead = stepsPerRead(firstNode, lastNode);

  struct Reader {
    ResultsFile* file;
    Layout layout;
    std::size_t words;               // handed to a sink per record
    std::unique_ptr<float[]> block;  // floats, so the words are read in place without copying
  };
  std::vector<Reader> readers;
  for (ResultsFile* file : {u01_, u2_}) {
    if (file == nullptr) continue;
    const Layout layout = layoutOf(*file, firstNode, lastNode);
    const std::uint64_t blockBytes = static_cast<std::uint64_t>(perRead - 1) * layout.stride + layout.spanBytes;
    const std::uint64_t start = static_cast<std::uint64_t>(window_.firstStep()) * layout.stepBytes + layout.spanOffset;
    file->adviseSequential(start, static_cast<std::uint64_t>(visitedSteps_ - 1) * layout.stride + layout.spanBytes);
    readers.push_back({file, layout, (file == u01_ ? 2 : 1) * wordsPerQuantity_,
                       std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(blockBytes / sizeof(float)))});
  }

  for (std::int64_t i = 0; i < visitedSteps_; i += perRead) {
    const std::int64_t count = std::min(perRead, visitedSteps_ - i);
    for (Reader& reader : readers) {
      const Layout& layout = reader.layout;
      const std::uint64_t offset = static_cast<std::uint64_t>(window_.step(i)) * layout.stepBytes + layout.spanOffset;
      const std::uint64_t bytes = static_cast<std::uint64_t>(count - 1) * layout.stride + layout.spanBytes;
      reader.file->read(offset, std::span<char>(reinterpret_cast<char*>(reader.block.get()), bytes));
      if (progress != nullptr) progress->advance(bytes);
    }
    for (std::int64_t j = 0; j < count; ++j) {
      const std::int64_t stepIndex = window_.step(i + j);
      NodeStep step{0, stepIndex, window_.stepTime(stepIndex), {}, {}};
      for (const ChosenNode& chosen : nodes) {
        step.node = chosen.node;
        for (const Reader& reader : readers) {
          const std::uint64_t at = static_cast<std::uint64_t>(j) * reader.layout.stride +
                                   static_cast<std::uint64_t>(chosen.node - firstNode) * reader.layout.recordLength;
          const std::span<const float> words(reader.block.get() + at / sizeof(float), reader.words);
          (reader.file == u01_ ? step.u01Words : step.u2Words) = words;
        }
        chosen.sink->takeStep(step);
      }
    }
  }
}

}  // namespace qtv
