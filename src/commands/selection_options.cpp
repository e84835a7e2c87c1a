/*
 * Registers on a CLI11 command the six options that pick histories, each writing into its own
 * field of the ExtractOptions it is given. The help texts name the dialog's boxes and first
 * values, but these options set no default values themselves.
 */
#include "commands/selection_options.h"

#include <CLI/CLI.hpp>

namespace qtv {

void addSelectionOptions(CLI::App& command, ExtractOptions& selection, bool nodesRequired) {
  // Only --nodes can be made required; nodesRequired decides this, and it is true unless the
  // caller passes false.
  command.add_option("--nodes", selection.nodes, "node numbers and ranges (2,5,10-20) or 'all'")->required(nodesRequired);
  command.add_option("--start", selection.start, "Start Time as typed in the dialog (default 0.0)");
  command.add_option("--end", selection.end, "End Time as typed in the dialog (default: End Time as first shown in the dialog: TT to 7 digits)");
  command.add_option("--every", selection.every, "Step Frequency as typed in the dialog (default 1)");
  command.add_option("-q,--quantities", selection.quantities,
                     "d,v,a,p or displacement,velocity,acceleration,phase (default d); p, the phase plane, has no peaks");
  command.add_option("-d,--directions", selection.directions,
                     "x,y,z, as many as the model has degrees of freedom per node (default x with one, y with two, z with three)");
}

}  // namespace qtv
