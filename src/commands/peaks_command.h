#pragma once
// `qtv peaks`: the maximum, minimum, largest magnitude (each with its time) and RMS of the
// histories a run would write, for one or many work directories, without writing any file.
#include <ostream>
#include <string>
#include <vector>

#include "commands/extract_command.h"
#include "commands/peak_table.h"
#include "commands/subcommand.h"
#include "extraction/extraction_plan.h"
#include "outputs/node_peaks.h"
#include "platform/platform.h"

namespace qtv {

enum class PeaksFormat { Table, Csv, Json };

struct PeaksOptions {
  std::vector<std::string> workDirectories;
  ExtractOptions selection;  // its work directory is each of workDirectories in turn
  PeaksFormat format = PeaksFormat::Table;
  std::size_t tableWidth = kWholeLines;  // the widest line of a table (outputWidth)
};

// The rows of one work directory: its chosen nodes in ascending order, for each the chosen
// quantities (displacement, velocity, acceleration) and directions, from one pass over the
// results files (told to `progress`). The figures are those of the history lines a run would
// write.
std::vector<PeakRow> computePeaks(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                                  const RunParameters& parameters, PassProgress* progress = nullptr);

// Appends the rows of one node: the plan's quantities (displacement, velocity, acceleration)
// and directions.
void appendPeakRows(const std::string& workDirectory, const ExtractionPlan& plan, const NodePeaks& node,
                    std::vector<PeakRow>& rows);

// Writes the rows as a table (with a directory column when asked, narrowed to `tableWidth`),
// CSV or JSON.
void writePeaks(const std::vector<PeakRow>& rows, PeaksFormat format, bool withDirectory, std::size_t tableWidth,
                std::ostream& out);

// Chooses the run parameters of every work directory as `qtv extract` does (the validation's
// notices go to `notices`), then writes one table of all rows to `out`, with a directory column
// when there are several; under a table of several without --directions, a note line when
// their default directions differ. Of several work directories, one whose files cannot serve is
// reported on `errors` in one line and left out of the table, and 1 is returned; otherwise 0.
// Throws as runExtract does, and UsageError for the phase plane, which has no peaks of its own.
int runPeaks(const PeaksOptions& options, Console& notices, FileSystem& files, std::ostream& out,
             std::ostream& errors);

// `qtv peaks` on the command line, with --follow.
Subcommand addPeaksCommand(CLI::App& app);

}  // namespace qtv
