#pragma once
// What a user chooses to extract (nodes, time window, step frequency, quantities, directions),
// as a front-end collected it, and the one check every front-end puts it through: the dialog
// after OK, the command line's options, the viewer's boxes. A choice that passes becomes the
// run's parameters, with the corrections made told as console lines; one that does not is a
// refusal naming its field.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "extraction/run_parameters.h"
#include "input/analysis_description.h"

namespace qtv {

// How the text of a number is read. The dialog reads its boxes as it always has: "2,5" is 2.5,
// "abc" is 0, a Step Frequency of "2.5" is 2. The command line takes only a text that is, as a
// whole, a number of its kind, within the range of the run's numbers.
enum class NumberReading { Dialog, Strict };

// What the chosen histories are for: the phase plane has no peaks of its own, and a CSV file
// holds it as its displacement and velocity columns.
enum class ChoiceUse { HistoryFiles, Csv, Peaks, Plot };

// The part of a choice a refusal concerns.
enum class ChoiceField { Nodes, Start, End, Frequency, Quantities, Directions, Window, Format };

struct WantedQuantities {
  bool displacement = false;
  bool velocity = false;
  bool phasePlane = false;
  bool acceleration = false;
};
using WantedDirections = std::array<bool, 3>;  // x, y, z

// Each field as a front-end has it: the text the user typed, or a value it already holds (the
// dialog's read-back, the viewer's boxes). A field left out is what the dialog first shows:
// Start Time 0.0, End Time TT to seven digits, Step Frequency 1, Displacement, the last
// direction the model has.
struct RawChoice {
  // "2,5,10-20" or "all", as typed into the node list's selection box, or node numbers.
  std::variant<std::string, std::vector<std::int32_t>> nodes;
  std::optional<std::variant<std::string, float>> start;
  std::optional<std::variant<std::string, float>> end;
  std::optional<std::variant<std::string, std::int32_t>> frequency;
  // Names separated by commas: displacement, velocity, acceleration, phase or d, v, a, p.
  std::optional<std::variant<std::string, WantedQuantities>> quantities;
  // Names separated by commas: x, y, z.
  std::optional<std::variant<std::string, WantedDirections>> directions;
  NumberReading reading = NumberReading::Strict;
  ChoiceUse use = ChoiceUse::HistoryFiles;
};

// A choice that cannot be run. With a caption it is one the dialog refuses in its Retry/Cancel
// message box (the text as the box shows it); without one it is a text the command line reads
// more strictly than the dialog would.
struct Refusal {
  ChoiceField field;
  std::string text;
  std::string caption;

  bool operator==(const Refusal&) const = default;
};

struct ChoiceCheck {
  // The corrections made, as console lines in the order they were made; a refused choice keeps
  // those made before the refusal.
  std::vector<std::string> notices;
  std::variant<RunParameters, Refusal> outcome;
};

// Checks `raw` against the model. The parameters of a choice that passes hold selectedCount >= 1
// chosen nodes (all offered by the list), 0 <= tStart < TT, tEnd <= TT and stepFrequency >= 1;
// under strict reading their window also holds a step.
ChoiceCheck checkChoice(const AnalysisDescription& model, const RawChoice& raw);

}  // namespace qtv
