#pragma once
// The reads of a pass, made ahead on threads of their own: while the records of one round are
// handed to the sinks (formatted and written), the next rounds are read, so a run takes about
// the longest of reading and formatting instead of their sum. A few threads take the reads in
// the order of the rounds, so that many reads are in flight at once where a round has many
// (a few records far apart), and each file is read front to back on a thread where a round is
// one read per file.
//
// Rounds are filled in order into a few buffers and taken in order; a round's buffers are
// reused once it is released. Without a thread to read (none asked for, or none could be
// started), each round is read as it is taken.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "extraction/record_reads.h"
#include "input/results_files.h"
#include "platform/block_memory.h"

namespace qtv {

class ReadAhead {
 public:
  // Appends the reads of round `round` in file `file` (an index into `files`).
  using ReadsOf = std::function<void(std::int64_t round, std::size_t file, std::vector<ByteRead>& reads)>;
  // A round's earliest failed read: the round's step it serves first (the file first in
  // `files` where two failed there), and its error.
  struct Failure {
    std::int64_t step;
    std::exception_ptr error;
  };

  // `bufferBytes[i]` is the most a round reads from file i. Starts reading at once, on
  // `readers` threads.
  ReadAhead(std::vector<ResultsFile*> files, std::vector<std::uint64_t> bufferBytes, std::int64_t rounds,
            ReadsOf readsOf, std::size_t readers);
  // Stops the reading and waits for it.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Waits until every read of round `round` is done; rounds are taken in order, each released
  // before the next is taken. The failure of its earliest failed read, if one failed.
  std::optional<Failure> take(std::int64_t round);
  // The bytes round `round` read from file `file`, valid from take() to release().
  std::span<const char> bytes(std::int64_t round, std::size_t file) const;
  void release(std::int64_t round);

 private:
  // Rounds held at once: the one being taken, the next one read, and one more to even out a
  // slow read or a slow formatting.
  static constexpr std::int64_t kBuffers = 3;

  struct Slot {
    std::int64_t round = -1;                   // the round it holds
    std::vector<std::vector<ByteRead>> reads;  // per file
    std::size_t pending = 0;                   // reads not done
    std::optional<Failure> failure;
    std::size_t failedFile = 0;
  };
  // A claim of reads [first, last) of file `file` of round `round`.
  struct Claim {
    std::int64_t round;
    std::size_t file, first, last;
  };

  // Ends the reading threads and waits for them.
  void stopReading();
  Slot& slotOf(std::int64_t round) { return slots_[static_cast<std::size_t>(round) % slots_.size()]; }
  const Slot& slotOf(std::int64_t round) const { return slots_[static_cast<std::size_t>(round) % slots_.size()]; }
  char* buffer(std::int64_t round, std::size_t file) const;
  // The next reads to make, advancing the cursor; the cursor's round is given its slot and its
  // reads first. Under the lock.
  Claim claim();
  // Makes the reads of a claim and records them done.
  void read(const Claim& claim);
  // The loop of a reading thread.
  void readAll();

  std::vector<ResultsFile*> files_;
  std::int64_t rounds_;
  ReadsOf readsOf_;
  // The buffers of every slot and file in one block, the buffer of (slot, file) at
  // offsets_[slot * files + file]; aligned for floats, so the words are used in place.
  BlockMemory memory_;
  std::vector<std::size_t> offsets_;

  std::mutex mutex_;
  std::condition_variable readable_;  // a round to read, or the end: for the reading threads
  std::condition_variable read_;      // a round read: for the taking thread
  std::vector<Slot> slots_;
  Claim cursor_{0, 0, 0, 0};    // the next read to claim: round, file, read
  std::int64_t released_ = 0;   // rounds released
  bool stopping_ = false;
  std::vector<std::thread> readers_;
};

}  // namespace qtv
