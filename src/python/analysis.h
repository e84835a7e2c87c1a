#pragma once
// A work directory opened from Python: its analysis description read once, and the choices
// made of it run through the program's one check and one pass.
#include <cstdint>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "extraction/extraction_plan.h"
#include "input/analysis_description.h"
#include "platform/posix/posix_file_system.h"
#include "python/python_choice.h"

namespace qtv {

// Chosen histories: the steps' times, their values and what each column is.
struct Histories {
  pybind11::array_t<std::int64_t> step;  // the visited steps' indices in the results files
  pybind11::array_t<float> time;    // float(step) * DT in single precision, one per visited step
  pybind11::array_t<float> values;  // steps x histories, each column the words of its records
  pybind11::list columns;           // (node, quantity, direction) per column: (12, "displacement", "x")
};

enum class FilesFormat { History, Csv };

// The choice of histories() checked against `description`: the phase plane is the displacement
// and velocity columns, each once. Raises qtv.ChoiceError for a refusal.
RunParameters checkHistoriesChoice(const AnalysisDescription& description, const PythonChoice& choice);
// (node, quantity, direction) of each column of the histories of `plan`: (12, "displacement", "x").
pybind11::list historyColumnNames(const ExtractionPlan& plan);

class Analysis {
 public:
  // Reads comdin.dat of `workDirectory` and checks its node count against the results files.
  // Throws FatalError naming the file that cannot serve.
  explicit Analysis(std::string workDirectory);

  const std::string& workDirectory() const { return workDirectory_; }
  const AnalysisDescription& description() const { return description_; }
  // The whole steps both results files hold now.
  std::int64_t stepsAvailable();

  // The phase plane gives the displacement and velocity columns, each once.
  Histories histories(const PythonChoice& choice);
  // The rows of `qtv peaks --json`, as its JSON text.
  std::string peaksJson(const PythonChoice& choice);
  // Writes the files `qtv extract` writes into `folder` (empty: the work directory); returns
  // their paths, node after node.
  std::vector<std::string> extract(const PythonChoice& choice, const std::string& folder, FilesFormat format);

 private:
  PosixFileSystem files_{TemporaryCleanup::ByOwner};
  std::string workDirectory_;
  AnalysisDescription description_;
};

}  // namespace qtv
