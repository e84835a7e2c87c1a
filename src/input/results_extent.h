#pragma once
// How much of the analysis the results files hold: each file's size in whole steps against
// the steps a run reads, so a user learns before choosing anything that an extraction would
// fail.
#include <cstdint>
#include <string>
#include <vector>

#include "input/analysis_description.h"

namespace qtv {

class FileReader;

struct ResultsFileExtent {
  std::string name;                // "u01.unf", "u2.unf"
  bool present = false;            // a regular file that can be measured
  std::string problem;             // why it is not: "missing", "not a regular file"
  std::uint64_t size = 0;          // bytes
  std::uint64_t stepBytes = 0;     // bytes of one step: nodeCount records
  std::int64_t stepsHeld = 0;      // whole steps in the file
  std::int64_t stepsExpected = 0;  // steps 0 .. stepsExpected - 1 are read

  bool complete() const { return present && stepsHeld >= stepsExpected; }
  // "u01.unf holds 1001 of 1001 steps", "u01.unf holds 434 of 1001 steps", "u2.unf missing".
  std::string summary() const;
};

// u01.unf, then u2.unf, of the work directory, measured in the description's steps against
// `stepsRead`: a run reads steps 0 .. stepsRead - 1 (a negative count counts as 0).
std::vector<ResultsFileExtent> measureResultsFiles(FileReader& files, const std::string& workDirectory,
                                                   const AnalysisDescription& description, std::int64_t stepsRead);

}  // namespace qtv
