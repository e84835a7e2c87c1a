#pragma once
// What a growing work directory's results files hold, looked at again and again while a solver
// writes them: the steps that every results file the run reads holds whole (a step the solver
// is still writing, down to a record cut in the middle, is never counted), and whether the run
// started over: a results file that shrank, was removed or replaced, or was written again from
// its start past the size it had (its last whole step's bytes are no longer those seen). Only
// the files' status is asked for, and a few bytes before the end of a file that changed.
#include <cstdint>
#include <string>
#include <vector>

#include "input/results_layout.h"
#include "platform/file_system.h"

namespace qtv {

// A results file that holds the bytes of a run that started over, as it was when the restart
// was seen: none of its bytes count until it is cut below that size, replaced, removed, written
// again where it was seen, or written on past that size (a run that is gone writes nothing
// more: the file was begun again before the restart was seen, and what it holds is the next
// run's).
struct StaleFile {
  std::string name;
  FileStatus status;
  std::uint64_t tailOffset = 0;  // `tail` are the bytes the file held there
  std::string tail;
};

struct GrowthLook {
  std::int64_t wholeSteps = 0;  // held whole by every watched results file
  // The same, counting the stale files' bytes as this run's.
  std::int64_t wholeStepsCountingStale = 0;
  bool grew = false;            // a watched results file holds more bytes than at the last look
  // Why the run started over since the last look, in a few words ("u01.unf shrank from 4096
  // to 0 bytes"); empty when it did not.
  std::string restart;
  // The files with bytes that may be of a run gone now: those not cut back at this look (on a
  // restart, the others still there hold the gone run's bytes until they too are cut back).
  std::vector<StaleFile> held;
};

class ResultsGrowth {
 public:
  // A results file the run reads, by name, and where its records lie.
  struct Watched {
    std::string name;
    ResultsLayout layout;
  };
  // The files as they are now are the starting point; a results file not there yet holds no
  // step, nor does one of `stale` until it is cut back.
  ResultsGrowth(FileSystem& files, std::string workDirectory, std::vector<Watched> results,
                const std::vector<StaleFile>& stale = {});

  // Looks at the files again.
  GrowthLook look();
  // From now on the stale files' bytes count as this run's.
  void countStaleFiles();

 private:
  struct Seen {
    bool present = false;
    bool stale = false;
    std::uint64_t staleSize = 0;  // when stale: its size when the restart was seen
    FileStatus status;
    std::uint64_t tailOffset = 0;
    std::string tail;  // bytes before the end of the file's last whole step (of the gone run's, when stale)
  };
  Seen seen(const std::string& name);
  // Why `now` is no longer the file `last` was, or empty.
  std::string cutBack(const std::string& name, const Seen& last, const Seen& now);
  // The bytes [offset, offset + length) of a results file; fewer when it is shorter.
  std::string bytesAt(const std::string& name, std::uint64_t offset, std::uint64_t length);

  FileSystem& files_;
  std::string workDirectory_;
  std::vector<Watched> results_;
  std::vector<Seen> resultsSeen_;
};

}  // namespace qtv
