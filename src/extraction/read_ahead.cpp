#include "extraction/read_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace qtv {

namespace {

// A thread claims this many reads of a file at once, or fewer that make this many bytes: small
// reads of records far apart are claimed in batches, large ones one at a time.
constexpr std::size_t kClaimReads = 16;
constexpr std::uint64_t kClaimBytes = std::uint64_t{256} << 10;

}  // namespace

ReadAhead::ReadAhead(std::vector<ResultsFile*> files, std::vector<std::uint64_t> bufferBytes, std::int64_t rounds,
                     ReadsOf readsOf, std::size_t readers)
    : files_(std::move(files)),
      rounds_(rounds),
      readsOf_(std::move(readsOf)),
      slots_(static_cast<std::size_t>(std::clamp<std::int64_t>(rounds, 1, kBuffers))) {
  // Each buffer starts on a cache line of its own.
  constexpr std::size_t kAlignment = 64;
  std::size_t total = 0;
  for (Slot& slot : slots_) {
    slot.reads.resize(files_.size());
    for (const std::uint64_t bytes : bufferBytes) {
      offsets_.push_back(total);
      total += (static_cast<std::size_t>(bytes) + kAlignment - 1) / kAlignment * kAlignment;
    }
  }
  memory_ = allocateBlockMemory(total);
  try {
    for (std::size_t i = 0; i < readers; ++i) readers_.emplace_back([this] { readAll(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for read all the same; without any, the rounds are read as taken.
  }
}

ReadAhead::~ReadAhead() { stopReading(); }

void ReadAhead::stopReading() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  readable_.notify_all();
  for (std::thread& reader : readers_) reader.join();
  readers_.clear();
}

char* ReadAhead::buffer(std::int64_t round, std::size_t file) const {
  return memory_.get() + offsets_[static_cast<std::size_t>(round) % slots_.size() * files_.size() + file];
}

ReadAhead::Claim ReadAhead::claim() {
  Slot& slot = slotOf(cursor_.round);
  if (slot.round != cursor_.round) {
    slot.round = cursor_.round;
    slot.pending = 0;
    slot.failure.reset();
    for (std::size_t file = 0; file < files_.size(); ++file) {
      slot.reads[file].clear();
      readsOf_(cursor_.round, file, slot.reads[file]);
      slot.pending += slot.reads[file].size();
    }
  }
  // The cursor's file may have no read left: a round with no reads of a file.
  while (cursor_.file < files_.size() && cursor_.first >= slot.reads[cursor_.file].size()) {
    ++cursor_.file;
    cursor_.first = 0;
  }
  Claim claimed{cursor_.round, cursor_.file, cursor_.first, cursor_.first};
  if (cursor_.file < files_.size()) {
    const std::vector<ByteRead>& reads = slot.reads[cursor_.file];
    std::uint64_t bytes = 0;
    while (claimed.last < reads.size() && claimed.last - claimed.first < kClaimReads && bytes < kClaimBytes) {
      bytes += reads[claimed.last++].bytes;
    }
    cursor_.first = claimed.last;
    if (cursor_.first < reads.size()) return claimed;
    ++cursor_.file;
    cursor_.first = 0;
  }
  while (cursor_.file < files_.size() && slot.reads[cursor_.file].empty()) ++cursor_.file;
  if (cursor_.file == files_.size()) cursor_ = {cursor_.round + 1, 0, 0, 0};
  return claimed;
}

void ReadAhead::read(const Claim& claimed) {
  Slot& slot = slotOf(claimed.round);
  std::optional<Failure> failure;
  if (claimed.file < files_.size()) {
    // The slot's reads stay as they are while any of them is pending.
    const std::vector<ByteRead>& reads = slot.reads[claimed.file];
    char* into = buffer(claimed.round, claimed.file);
    for (std::size_t i = claimed.first; i < claimed.last && !failure; ++i) {
      const ByteRead& r = reads[i];
      try {
        files_[claimed.file]->read(r.offset, std::span<char>(into + r.into, static_cast<std::size_t>(r.bytes)));
      } catch (...) {
        failure = Failure{r.step, std::current_exception()};
      }
    }
  }
  bool done = false;
  {
    const std::lock_guard lock(mutex_);
    slot.pending -= claimed.last - claimed.first;
    if (failure && (!slot.failure || failure->step < slot.failure->step ||
                    (failure->step == slot.failure->step && claimed.file < slot.failedFile))) {
      slot.failure = std::move(failure);
      slot.failedFile = claimed.file;
    }
    done = slot.pending == 0;
  }
  // Only the taking thread waits for a round: the reading threads wait for a buffer released.
  if (done) read_.notify_one();
}

void ReadAhead::readAll() {
  for (;;) {
    Claim claimed{};
    {
      std::unique_lock lock(mutex_);
      readable_.wait(lock, [&] {
        return stopping_ || cursor_.round >= rounds_ ||
               cursor_.round - released_ < static_cast<std::int64_t>(slots_.size());
      });
      if (stopping_ || cursor_.round >= rounds_) return;
      claimed = claim();
    }
    read(claimed);
  }
}

std::optional<ReadAhead::Failure> ReadAhead::take(std::int64_t round) {
  std::unique_lock lock(mutex_);
  if (readers_.empty()) {
    while (cursor_.round == round) {
      const Claim claimed = claim();
      lock.unlock();
      read(claimed);
      lock.lock();
    }
  }
  const Slot& slot = slotOf(round);
  read_.wait(lock, [&] { return slot.round == round && slot.pending == 0; });
  return slot.failure;
}

std::span<const char> ReadAhead::bytes(std::int64_t round, std::size_t file) const {
  const std::vector<ByteRead>& reads = slotOf(round).reads[file];
  return {buffer(round, file), reads.empty() ? 0 : static_cast<std::size_t>(reads.back().into + reads.back().bytes)};
}

void ReadAhead::release(std::int64_t round) {
  {
    const std::lock_guard lock(mutex_);
    released_ = round + 1;
  }
  readable_.notify_all();
}

}  // namespace qtv
