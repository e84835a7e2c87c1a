#include "extraction/read_ahead.h"

#include <utility>

namespace qtv {

ReadAhead::ReadAhead(std::vector<ResultsFile*> files, std::vector<std::uint64_t> blockBytes, std::int64_t rounds,
                     ReadOf readOf)
    : files_(std::move(files)), rounds_(rounds), slots_(rounds > 1 ? kBuffers : 1), readOf_(std::move(readOf)) {
  for (std::int64_t slot = 0; slot < slots_; ++slot) {
    for (const std::uint64_t bytes : blockBytes) {
      buffers_.push_back(std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(bytes / sizeof(float))));
    }
  }
  if (rounds_ > 1) reader_ = std::thread([this] { readAll(); });
}

ReadAhead::~ReadAhead() {
  if (!reader_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

float* ReadAhead::buffer(std::int64_t round, std::size_t file) const {
  return buffers_[static_cast<std::size_t>(round % slots_) * files_.size() + file].get();
}

void ReadAhead::readRound(std::int64_t round) {
  for (std::size_t file = 0; file < files_.size(); ++file) {
    const Read read = readOf_(round, file);
    files_[file]->read(read.offset,
                       std::span<char>(reinterpret_cast<char*>(buffer(round, file)), static_cast<std::size_t>(read.bytes)));
  }
}

void ReadAhead::readAll() {
  for (std::int64_t round = 0; round < rounds_; ++round) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || round - released_ < kBuffers; });
      if (stopping_) return;
    }
    std::exception_ptr error;
    try {
      readRound(round);
    } catch (...) {
      error = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      if (error) {
        error_ = error;
      } else {
        read_ = round + 1;
      }
    }
    changed_.notify_all();
    if (error) return;
  }
}

void ReadAhead::take(std::int64_t round) {
  if (!reader_.joinable()) {
    readRound(round);
    return;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return read_ > round || error_; });
  if (read_ <= round) std::rethrow_exception(error_);
}

std::span<const float> ReadAhead::words(std::int64_t round, std::size_t file) const {
  return {buffer(round, file), static_cast<std::size_t>(readOf_(round, file).bytes / sizeof(float))};
}

void ReadAhead::release(std::int64_t round) {
  if (!reader_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    released_ = round + 1;
  }
  changed_.notify_all();
}

}  // namespace qtv
