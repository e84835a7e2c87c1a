#pragma once
// `qtv info`: what the analysis description of a work directory holds.
#include <ostream>
#include <string>

#include <vector>

#include "input/analysis_description.h"
#include "commands/subcommand.h"
#include "input/results_extent.h"

namespace qtv {

// A readable summary: the model's size, DT, TT, the stored steps and the time of the last, the
// restrained nodes, the nodes the dialog offers (node lists as ranges, "2-6,8-19999", cut with
// "+N more" to keep the line within `width` characters), the language and what the results
// files hold.
void writeInfoSummary(const std::string& workDirectory, const AnalysisDescription& description,
                      const std::vector<ResultsFileExtent>& results, std::size_t width, std::ostream& out);

// Every field of the description as one JSON object, keys named as the fields, in file order;
// then the model in the words scripts use: "nodes", "dof", "dt", "steps" (the stored steps),
// "duration" (the time of the last step), "restrained" and "offered" (the node lists as ranges
// [[2, 40], [45, 45]]); then "resultsFiles": what each results file holds. Reals are their
// shortest decimal text that reads back to the same float, null where not finite; texts lose
// their trailing blanks. restraintCode and nodeDofValue are objects of the rows the lines
// hold, keyed by node ({"6": [1, 1]}), so the answer is as large as the description's lines
// and not as its node count (which may say 2e9).
void writeInfoJson(const AnalysisDescription& description, const std::vector<ResultsFileExtent>& results,
                   std::ostream& out);

// The work directory of `path`: the path itself, or the folder of the comdin.dat it names.
std::string infoWorkDirectory(FileReader& files, const std::string& path);

// Reads comdin.dat of the work directory (or of the comdin.dat `path` names), measures its
// results files and writes the summary (lines within `width`) or the JSON. Returns 0, also when
// a results file is short or missing (that is reported); throws FatalError when comdin.dat
// cannot be read.
int runInfoCommand(FileReader& files, const std::string& path, bool json, std::size_t width, std::ostream& out);

// `qtv info` on the command line.
Subcommand addInfoCommand(CLI::App& app);

}  // namespace qtv
