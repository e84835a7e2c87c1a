#include "extraction/read_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace qtv {

ReadAhead::ReadAhead(std::vector<ResultsFile*> files, std::vector<std::uint64_t> blockBytes, std::int64_t rounds,
                     ReadOf readOf)
    : files_(std::move(files)),
      rounds_(rounds),
      slots_(rounds > 1 ? kBuffers : 1),
      readOf_(std::move(readOf)),
      read_(files_.size(), 0),
      failedRound_(rounds) {
  // Each buffer starts on a cache line of its own.
  constexpr std::size_t kAlignment = 64;
  std::size_t total = 0;
  for (std::int64_t slot = 0; slot < slots_; ++slot) {
    for (const std::uint64_t bytes : blockBytes) {
      offsets_.push_back(total);
      total += (static_cast<std::size_t>(bytes) + kAlignment - 1) / kAlignment * kAlignment;
    }
  }
  memory_ = allocateBlockMemory(total);
  if (rounds_ <= 1) return;
  try {
    for (std::size_t file = 0; file < files_.size(); ++file) readers_.emplace_back([this, file] { readAll(file); });
  } catch (const std::system_error&) {
    // Not a thread for every file: those started stop, and the rounds are read as taken.
    stopReading();
  }
}

ReadAhead::~ReadAhead() { stopReading(); }

void ReadAhead::stopReading() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& reader : readers_) reader.join();
  readers_.clear();
}

float* ReadAhead::buffer(std::int64_t round, std::size_t file) const {
  return reinterpret_cast<float*>(memory_.get() + offsets_[static_cast<std::size_t>(round % slots_) * files_.size() + file]);
}

void ReadAhead::read(std::int64_t round, std::size_t file) {
  const Read where = readOf_(round, file);
  files_[file]->read(where.offset, std::span<char>(reinterpret_cast<char*>(buffer(round, file)),
                                                   static_cast<std::size_t>(where.bytes)));
}

void ReadAhead::readAll(std::size_t file) {
  for (std::int64_t round = 0; round < rounds_; ++round) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || round - released_ < kBuffers; });
      if (stopping_) return;
    }
    std::exception_ptr error;
    try {
      read(round, file);
    } catch (...) {
      error = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      if (!error) {
        read_[file] = round + 1;
      } else if (round < failedRound_ || (round == failedRound_ && file < failedFile_)) {
        error_ = error;
        failedRound_ = round;
        failedFile_ = file;
      }
    }
    changed_.notify_all();
    if (error) return;
  }
}

void ReadAhead::take(std::int64_t round) {
  if (readers_.empty()) {
    for (std::size_t file = 0; file < files_.size(); ++file) read(round, file);
    return;
  }
  std::unique_lock lock(mutex_);
  auto allRead = [&] { return std::all_of(read_.begin(), read_.end(), [&](std::int64_t n) { return n > round; }); };
  changed_.wait(lock, [&] { return allRead() || failedRound_ <= round; });
  if (!allRead()) std::rethrow_exception(error_);
}

std::span<const float> ReadAhead::words(std::int64_t round, std::size_t file) const {
  return {buffer(round, file), static_cast<std::size_t>(readOf_(round, file).bytes / sizeof(float))};
}

void ReadAhead::release(std::int64_t round) {
  if (readers_.empty()) return;
  {
    const std::lock_guard lock(mutex_);
    released_ = round + 1;
  }
  changed_.notify_all();
}

}  // namespace qtv
