#pragma once
// `qtv info`: what the analysis description of a work directory holds.
#include <ostream>
#include <string>

#include <vector>

#include "input/analysis_description.h"
#include "commands/subcommand.h"
#include "input/results_extent.h"

namespace qtv {

// A readable summary: the model's size, DT, TT, the steps, the restrained nodes, the nodes
// the dialog offers (node lists as ranges: "2-6, 8-19999"), the language and what the results
// files hold.
void writeInfoSummary(const std::string& workDirectory, const AnalysisDescription& description,
                      const std::vector<ResultsFileExtent>& results, std::ostream& out);

// Every field of the description as one JSON object, keys named as the fields, in file order,
// then "resultsFiles": what each results file holds. Reals are their shortest decimal text
// that reads back to the same float; texts lose their trailing blanks.
void writeInfoJson(const AnalysisDescription& description, const std::vector<ResultsFileExtent>& results,
                   std::ostream& out);

// Reads comdin.dat of the work directory, measures its results files and writes the summary
// or the JSON. Returns 0, also when a results file is short or missing (that is reported);
// throws FatalError when comdin.dat cannot be read.
int runInfoCommand(FileReader& files, const std::string& workDirectory, bool json, std::ostream& out);

// `qtv info` on the command line.
Subcommand addInfoCommand(CLI::App& app);

}  // namespace qtv
