#pragma once
// What a growing work directory holds, looked at again and again while a solver writes it: the
// steps that every results file the run reads holds whole (a step the solver is still writing,
// down to a record cut in the middle, is never counted), and whether the run started over: a
// results file that shrank, was removed or replaced, or a comdin.dat that changed. Only the
// files' status is asked for; nothing is read.
#include <cstdint>
#include <string>
#include <vector>

#include "input/results_layout.h"
#include "platform/file_system.h"

namespace qtv {

// A results file that holds the bytes of a run that started over, as it was when the restart
// was seen: none of its bytes count until it is cut below that size, replaced or removed.
struct StaleFile {
  std::string name;
  FileStatus status;
};

struct GrowthLook {
  std::int64_t wholeSteps = 0;  // held whole by every watched results file
  bool grew = false;            // a watched results file holds more bytes than at the last look
  // Why the run started over since the last look, in a few words ("u01.unf shrank from 4096
  // to 0 bytes"); empty when it did not.
  std::string restart;
  // On a restart by one results file, the others still there: they hold the gone run's bytes
  // until they too shrink or are replaced.
  std::vector<StaleFile> stale;
};

class ResultsGrowth {
 public:
  // A results file the run reads, by name, and where its records lie.
  struct Watched {
    std::string name;
    ResultsLayout layout;
  };
  // The files as they are now are the starting point; a results file not there yet holds no
  // step, nor does one of `stale` until it shrinks, is replaced or removed.
  ResultsGrowth(FileSystem& files, std::string workDirectory, std::vector<Watched> results,
                const std::vector<StaleFile>& stale = {});

  // Looks at the files again.
  GrowthLook look();

 private:
  struct Seen {
    bool present = false;
    bool stale = false;
    FileStatus status;
  };
  Seen seen(const std::string& name);

  FileSystem& files_;
  std::string workDirectory_;
  std::vector<Watched> results_;
  std::vector<Seen> resultsSeen_;
  Seen descriptionSeen_;
};

}  // namespace qtv
