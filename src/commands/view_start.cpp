/*
 * Decides what the viewer opens on. With no selection option set, it is the work directory's
 * analysis description alone; otherwise it also carries the RunParameters that chooseRunParameters
 * makes from the options. A folder lacking the required files is refused before the description is
 * read.
 */
#include "commands/view_start.h"

#include "input/work_directory.h"
#include "platform/program_end.h"
#include "text/number_text.h"

namespace qtv {

ViewStart viewStart(const ExtractOptions& selection, Console& notices, FileSystem& files, std::ostream& errors) {
  if (!requiredFilesExist(files, selection.workDirectory)) {
    throw UsageError(notAWorkDirectoryText(selection.workDirectory));
  }
  const bool chosen = !selection.nodes.empty() || selection.start || selection.end || selection.every ||
                      selection.quantities || selection.directions;
  AnalysisDescription description = readAnalysisDescription(files, selection.workDirectory);
  if (!chosen) return {std::move(description), std::nullopt};
  ExtractOptions options = selection;
  // With no --nodes, the first node with a free degree of freedom becomes the node text, for
  // example "2" when node 1 is restrained. If no node has one, nodes stays empty.
  if (options.nodes.empty()) {
    for (std::int32_t node = 1; node <= description.nodeCount && options.nodes.empty(); ++node) {
      if (description.hasFreeDof(node)) options.nodes = integerText(node);
    }
  }
  RunParameters parameters;
  description = chooseRunParameters(options, parameters, notices, files, errors);
  return {std::move(description), std::move(parameters)};
}

}  // namespace qtv
