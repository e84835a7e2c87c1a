#include "extraction/extraction_pass.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "extraction/read_ahead.h"

namespace qtv {

namespace {

constexpr std::size_t kMaxDirections = 3;
// How many steps ahead a step's records are fetched into the processor's cache.
constexpr std::int64_t kPrefetchSteps = 2;
// Records of one file at most this many bytes apart are read as one. With the files cached,
// reading record by record and reading in spans took the same time for 100 nodes spread over
// a 30,000-node model (records 28.8 KB apart in u01.unf: 0.49 and 0.46 s); at 300 nodes (9.6 KB
// apart) spans were 3 x faster, at 10 nodes (2.9 MB apart) records 4.6 x (sparse_reading_bench).
constexpr std::uint64_t kMergeGapBytes = std::uint64_t{32} << 10;
// The most reads a round makes of a file, so that the reads of records far apart take less
// memory than their buffer: a round of 1-dof accelerations (16-byte records) read one by one
// would otherwise list twice its buffer's bytes.
constexpr std::size_t kMaxReadsPerRound = 4096;
// Threads that read a round of many reads, so that a device that serves many reads at once has
// them in flight: three nodes far apart in that model, caches dropped, took 0.46, 0.42 and
// 0.38 s on 8, 16 and 32 threads (medians of 3), the same with the files cached.
constexpr std::size_t kMaxReaders = 32;

std::uint64_t mergeGapOf(Reading reading) {
  switch (reading) {
    case Reading::Dense: return std::numeric_limits<std::uint64_t>::max();
    case Reading::Sparse: return 0;
    case Reading::ByDensity: break;
  }
  return kMergeGapBytes;
}

}  // namespace

Reading readingOfTheEnvironment() {
  const char* chosen = std::getenv("QTV_READING");
  const std::string_view reading = chosen != nullptr ? chosen : "";
  if (reading == "dense") return Reading::Dense;
  if (reading == "sparse") return Reading::Sparse;
  return Reading::ByDensity;
}

ExtractionPass::ExtractionPass(ResultsFile* u01, ResultsFile* u2, std::int32_t dofPerNode, const StepWindow& window,
                               std::int64_t visitedSteps, std::size_t blockBytes, Reading reading)
    : u01_(u01),
      u2_(u2),
      wordsPerQuantity_(static_cast<std::size_t>(std::clamp(dofPerNode, 0, static_cast<std::int32_t>(kMaxDirections)))),
      window_(window),
      visitedSteps_(visitedSteps),
      blockBytes_(blockBytes),
      mergeGap_(mergeGapOf(reading)) {}

std::vector<ExtractionPass::FileRecords> ExtractionPass::recordsOf(std::span<const ChosenNode> nodes) const {
  std::vector<std::int32_t> numbers;
  for (const ChosenNode& chosen : nodes) numbers.push_back(chosen.node);
  std::vector<FileRecords> files;
  for (ResultsFile* file : {u01_, u2_}) {
    if (file == nullptr) continue;
    const std::uint64_t stride = static_cast<std::uint64_t>(window_.stepFrequency()) * file->layout().stepBytes();
    files.push_back({file, RecordReads(file->layout(), numbers, stride, mergeGap_),
                     (file == u01_ ? 2 : 1) * wordsPerQuantity_});
  }
  return files;
}

std::int64_t ExtractionPass::stepsPerRound(const std::vector<FileRecords>& files) const {
  std::int64_t steps = visitedSteps_;
  for (const FileRecords& file : files) {
    steps = std::min({steps, file.reads.stepsWithin(blockBytes_),
                      static_cast<std::int64_t>(kMaxReadsPerRound / std::max<std::size_t>(file.reads.readCount(1), 1))});
  }
  return std::max<std::int64_t>(steps, 1);
}

std::uint64_t ExtractionPass::bytesToRead(std::span<const ChosenNode> nodes) const {
  if (nodes.empty() || visitedSteps_ <= 0) return 0;
  const std::vector<FileRecords> files = recordsOf(nodes);
  const std::int64_t perRound = stepsPerRound(files);
  const std::int64_t fullRounds = visitedSteps_ / perRound;
  std::uint64_t bytes = 0;
  for (const FileRecords& file : files) {
    bytes += static_cast<std::uint64_t>(fullRounds) * file.reads.bufferBytes(perRound) +
             file.reads.bufferBytes(visitedSteps_ - fullRounds * perRound);
  }
  return bytes;
}

void ExtractionPass::run(std::span<const ChosenNode> nodes, PassProgress* progress) const {
  if (nodes.empty() || visitedSteps_ <= 0) return;
  const std::vector<FileRecords> files = recordsOf(nodes);
  const std::int64_t perRound = stepsPerRound(files);
  const std::int64_t rounds = (visitedSteps_ + perRound - 1) / perRound;
  // Round r reads the visited steps r*perRound.. from every file.
  auto stepsOf = [&](std::int64_t round) { return std::min(perRound, visitedSteps_ - round * perRound); };

  std::vector<ResultsFile*> read;
  std::vector<std::uint64_t> bufferBytes;
  std::size_t readsPerRound = 0;
  for (const FileRecords& file : files) {
    file.file->advise(file.reads.streamed() ? FileAccess::Sequential : FileAccess::Random);
    read.push_back(file.file);
    bufferBytes.push_back(file.reads.bufferBytes(perRound));
    readsPerRound += file.reads.readCount(stepsOf(0));
  }
  // A thread a file for files read front to back, more for many reads a round; none for one
  // read in all.
  const std::size_t readers = rounds * static_cast<std::int64_t>(readsPerRound) <= 1
                                  ? 0
                                  : std::min(kMaxReaders, std::max(files.size(), readsPerRound));
  ReadAhead ahead(read, bufferBytes, rounds,
                  [this, &files, perRound, stepsOf](std::int64_t round, std::size_t file, std::vector<ByteRead>& reads) {
                    const ResultsFile& results = *files[file].file;
                    const std::uint64_t firstStep = results.layout().recordOffset(window_.step(round * perRound), 1);
                    files[file].reads.reads(firstStep, stepsOf(round), reads);
                  },
                  readers);

  for (std::int64_t round = 0; round < rounds; ++round) {
    const std::optional<ReadAhead::Failure> failure = ahead.take(round);
    std::vector<const float*> buffers;
    for (std::size_t file = 0; file < files.size(); ++file) {
      const std::span<const char> bytes = ahead.bytes(round, file);
      buffers.push_back(reinterpret_cast<const float*>(bytes.data()));
      if (progress != nullptr && !failure) progress->advance(bytes.size());
    }
    // Every step before a failed read's is handed on, then its error ends the pass.
    const std::int64_t count = failure ? failure->step : stepsOf(round);
    // The words of the i-th chosen node's record at the round's step j in file `file`.
    auto wordsAt = [&](std::int64_t j, std::size_t i, std::size_t file) {
      const FileRecords& records = files[file];
      return std::span<const float>(buffers[file] + records.reads.recordAt(j, i) / sizeof(float), records.words);
    };
    for (std::int64_t j = 0; j < count; ++j) {
      // The records of a step lie a stride apart from the last step's, node by node, a pattern
      // the processor does not foresee: each is fetched into the cache a few steps early, so
      // that the sinks do not wait for memory.
      if (j + kPrefetchSteps < count) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
          for (std::size_t file = 0; file < files.size(); ++file) {
            const std::span<const float> words = wordsAt(j + kPrefetchSteps, i, file);
            __builtin_prefetch(words.data());
            __builtin_prefetch(words.data() + words.size() - 1);
          }
        }
      }
      const std::int64_t stepIndex = window_.step(round * perRound + j);
      NodeStep step{0, stepIndex, window_.stepTime(stepIndex), {}, {}};
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        step.node = nodes[i].node;
        for (std::size_t file = 0; file < files.size(); ++file) {
          (files[file].file == u01_ ? step.u01Words : step.u2Words) = wordsAt(j, i, file);
        }
        nodes[i].sink->takeStep(step);
      }
    }
    if (failure) std::rethrow_exception(failure->error);
    ahead.release(round);
  }
}

}  // namespace qtv
