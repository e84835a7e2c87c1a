#pragma once
// The reads of a pass, made ahead on threads of their own, one per results file: while the
// records of one block are handed to the sinks (formatted and written), the next blocks of both
// files are read, so a run takes about the longest of reading each file and formatting instead
// of their sum. From the disk the reading threads wait for the disk while the pass formats.
//
// A pass reads in rounds: round r reads one block from each of its files. Rounds are filled in
// order into a few buffers and taken in order; a round's buffers are reused once it is
// released. A pass of one round reads it on the taking thread, as does a pass where no thread
// can be started.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "input/results_files.h"
#include "platform/block_memory.h"

namespace qtv {

class ReadAhead {
 public:
  // Where round `round` reads in file `file` (an index into `files`): offset and bytes.
  struct Read {
    std::uint64_t offset;
    std::uint64_t bytes;
  };
  using ReadOf = std::function<Read(std::int64_t round, std::size_t file)>;

  // `blockBytes[i]` is the most file i's reads take. Starts reading at once.
  ReadAhead(std::vector<ResultsFile*> files, std::vector<std::uint64_t> blockBytes, std::int64_t rounds, ReadOf readOf);
  // Stops the reading and waits for it.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Waits until round `round` is read; rounds are taken in order, each released before the
  // next is taken. Throws the error its reading met (FatalError from a file), at the round
  // that met it (the first file's first when both failed there).
  void take(std::int64_t round);
  // The words round `round` read from file `file`, valid from take() to release().
  std::span<const float> words(std::int64_t round, std::size_t file) const;
  void release(std::int64_t round);

 private:
  // Rounds held at once: the one being taken, the next one read, and one more to even out a
  // slow read or a slow formatting.
  static constexpr std::int64_t kBuffers = 3;

  // Ends the reading threads and waits for them.
  void stopReading();
  float* buffer(std::int64_t round, std::size_t file) const;
  void read(std::int64_t round, std::size_t file);
  // The loop of file `file`'s thread.
  void readAll(std::size_t file);

  std::vector<ResultsFile*> files_;
  std::int64_t rounds_;
  std::int64_t slots_;  // rounds held at once
  ReadOf readOf_;
  // The buffers of every slot and file in one block, the buffer of (slot, file) at
  // offsets_[slot * files + file]; floats, so the words are read in place without copying.
  BlockMemory memory_;
  std::vector<std::size_t> offsets_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::int64_t> read_;  // rounds read, per file
  std::int64_t released_ = 0;       // rounds released
  bool stopping_ = false;
  // The error of the earliest round that failed (of the first file failing there), and that
  // round; rounds_ while none failed.
  std::exception_ptr error_;
  std::int64_t failedRound_;
  std::size_t failedFile_ = 0;
  std::vector<std::thread> readers_;  // one per file; none when the rounds are read as taken
};

}  // namespace qtv
