#include "extraction/extraction_pass.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "extraction/read_ahead.h"

namespace qtv {

namespace {

constexpr std::size_t kMaxDirections = 3;
// How many steps ahead a step's records are fetched into the processor's cache.
constexpr std::int64_t kPrefetchSteps = 2;

// The lowest and the highest node number of a group.
std::pair<std::int32_t, std::int32_t> nodeRange(std::span<const ChosenNode> nodes) {
  const auto [low, high] = std::minmax_element(
      nodes.begin(), nodes.end(), [](const ChosenNode& a, const ChosenNode& b) { return a.node < b.node; });
  return {low->node, high->node};
}

}  // namespace

ExtractionPass::ExtractionPass(ResultsFile* u01, ResultsFile* u2, std::int32_t dofPerNode, const StepWindow& window,
                               std::int64_t visitedSteps, std::size_t blockBytes)
    : u01_(u01),
      u2_(u2),
      wordsPerQuantity_(static_cast<std::size_t>(std::clamp(dofPerNode, 0, static_cast<std::int32_t>(kMaxDirections)))),
      window_(window),
      visitedSteps_(visitedSteps),
      blockBytes_(blockBytes) {}

ExtractionPass::Layout ExtractionPass::layoutOf(const ResultsFile& file, std::int32_t firstNode,
                                                std::int32_t lastNode) const {
  const ResultsLayout& results = file.layout();
  return {results, firstNode, results.nodeSpanBytes(firstNode, lastNode),
          static_cast<std::uint64_t>(window_.stepFrequency()) * results.stepBytes()};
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
    std::size_t words;  // handed to a sink per record
  };
  std::vector<Reader> readers;
  std::vector<ResultsFile*> files;
  std::vector<std::uint64_t> blockBytes;
  for (ResultsFile* file : {u01_, u2_}) {
    if (file == nullptr) continue;
    const Layout layout = layoutOf(*file, firstNode, lastNode);
    file->adviseSequential(layout.spanStart(window_.firstStep()), static_cast<std::uint64_t>(visitedSteps_ - 1) * layout.stride + layout.spanBytes);
    readers.push_back({file, layout, (file == u01_ ? 2 : 1) * wordsPerQuantity_});
    files.push_back(file);
    blockBytes.push_back(static_cast<std::uint64_t>(perRead - 1) * layout.stride + layout.spanBytes);
  }
  // Round r reads the visited steps r*perRead.. from every file.
  auto stepsOf = [&](std::int64_t round) { return std::min(perRead, visitedSteps_ - round * perRead); };
  ReadAhead ahead(files, blockBytes, (visitedSteps_ + perRead - 1) / perRead,
                  [this, &readers, perRead, stepsOf](std::int64_t round, std::size_t file) {
                    const Layout& layout = readers[file].layout;
                    return ReadAhead::Read{
                        layout.spanStart(window_.step(round * perRead)),
                        static_cast<std::uint64_t>(stepsOf(round) - 1) * layout.stride + layout.spanBytes};
                  });

  for (std::int64_t round = 0; round * perRead < visitedSteps_; ++round) {
    ahead.take(round);
    std::vector<std::span<const float>> blocks;
    for (std::size_t file = 0; file < readers.size(); ++file) {
      blocks.push_back(ahead.words(round, file));
      if (progress != nullptr) progress->advance(blocks.back().size_bytes());
    }
    const std::int64_t count = stepsOf(round);
    // The word of `node`'s record at the block's step j in file `file`.
    auto wordsAt = [&](std::int64_t j, std::int32_t node, std::size_t file) {
      const Reader& reader = readers[file];
      const std::uint64_t at = static_cast<std::uint64_t>(j) * reader.layout.stride +
                               reader.layout.results.nodeSpanBytes(firstNode, node - 1);
      return blocks[file].subspan(at / sizeof(float), reader.words);
    };
    for (std::int64_t j = 0; j < count; ++j) {
      // The records of a step lie a stride apart from the last step's, node by node, a pattern
      // the processor does not foresee: each is fetched into the cache a few steps early, so
      // that the sinks do not wait for memory.
      if (j + kPrefetchSteps < count) {
        for (const ChosenNode& chosen : nodes) {
          for (std::size_t file = 0; file < readers.size(); ++file) {
            const std::span<const float> words = wordsAt(j + kPrefetchSteps, chosen.node, file);
            __builtin_prefetch(words.data());
            __builtin_prefetch(words.data() + words.size() - 1);
          }
        }
      }
      const std::int64_t stepIndex = window_.step(round * perRead + j);
      NodeStep step{0, stepIndex, window_.stepTime(stepIndex), {}, {}};
      for (const ChosenNode& chosen : nodes) {
        step.node = chosen.node;
        for (std::size_t file = 0; file < readers.size(); ++file) {
          (readers[file].file == u01_ ? step.u01Words : step.u2Words) = wordsAt(j, chosen.node, file);
        }
        chosen.sink->takeStep(step);
      }
    }
    ahead.release(round);
  }
}

}  // namespace qtv
