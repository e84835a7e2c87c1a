#include "dialog/choice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <span>

#include "dialog/box_number.h"
#include "dialog/node_selection.h"
#include "extraction/step_window.h"
#include "platform/program_end.h"
#include "text/decimal_text.h"
#include "text/number_text.h"
#include "text/printable_text.h"

namespace qtv {

namespace {

// A check that stops at the first refusal.
struct Refused {
  Refusal refusal;
};

[[noreturn]] void refuse(ChoiceField field, std::string text, std::string caption = {}) {
  throw Refused{{field, std::move(text), std::move(caption)}};
}

// The number a time text reads as. Strict reading takes only a whole decimal number within the
// range of single precision.
float timeValue(ChoiceField field, const std::variant<std::string, float>& entry, NumberReading reading) {
  if (const float* value = std::get_if<float>(&entry)) return *value;
  const std::string& text = std::get<std::string>(entry);
  if (reading == NumberReading::Strict && !isWholeDecimal(text)) {
    refuse(field, printableText("'" + text + "' is not a number"));
  }
  const auto value = static_cast<float>(decimalValue(std::string_view(text).substr(0, kTimeFieldLength)));
  if (reading == NumberReading::Strict && !std::isfinite(value)) {
    refuse(field, printableText("'" + text + "' is too large a number"));
  }
  return value;
}

std::int32_t frequencyValue(const std::variant<std::string, std::int32_t>& entry, NumberReading reading) {
  if (const std::int32_t* value = std::get_if<std::int32_t>(&entry)) return *value;
  const std::string& text = std::get<std::string>(entry);
  if (reading == NumberReading::Strict && !isWholeInteger(text)) {
    refuse(ChoiceField::Frequency, printableText("'" + text + "' is not a whole number"));
  }
  return truncatedInteger(decimalValue(std::string_view(text).substr(0, kStepFrequencyFieldLength)));
}

// The dialog reads a box that holds no number as 0, or as the digits it starts with; the text
// of each box must be, as a whole, a number of its kind (a decimal comma taken for the point).
const std::string* typedText(const auto& entry) { return entry ? std::get_if<std::string>(&*entry) : nullptr; }

void refuseStartSlip(const RawChoice& raw) {
  if (const std::string* text = typedText(raw.start); text && !isWholeDecimal(*text, true)) {
    refuse(ChoiceField::Start, "Start Time is not a number", "QTV: Message");
  }
}

// After the Start Time is judged against TT: a model whose TT is not a number shows no number in
// End Time either, and is better told by the Start Time's refusal.
void refuseEndAndFrequencySlips(const RawChoice& raw) {
  if (const std::string* text = typedText(raw.end); text && !isWholeDecimal(*text, true)) {
    refuse(ChoiceField::End, "End Time is not a number", "QTV: Message");
  }
  if (const std::string* text = typedText(raw.frequency); text && !isWholeInteger(*text)) {
    refuse(ChoiceField::Frequency, "Step Frequency is not a whole number", "QTV: Message");
  }
}

// The names of a list, without the blanks around them, in lower case.
std::vector<std::string> splitList(std::string_view list) {
  std::vector<std::string> names;
  for (;;) {
    const auto comma = list.find(',');
    std::string name(list.substr(0, comma));
    name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
    name.erase(name.find_last_not_of(' ') + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    names.push_back(std::move(name));
    if (comma == std::string_view::npos) return names;
    list.remove_prefix(comma + 1);
  }
}

struct Name {
  std::string_view longName;
  std::string_view shortName;
};

// Which of `names` a list of names wants; a name not among them is refused.
std::vector<bool> wantedNames(ChoiceField field, const std::string& list, std::span<const Name> names) {
  std::vector<bool> wanted(names.size(), false);
  for (const auto& name : splitList(list)) {
    const auto known = std::find_if(names.begin(), names.end(), [&](const Name& n) {
      return name == n.longName || name == n.shortName;
    });
    if (known == names.end()) refuse(field, printableText("unknown name '" + name + "' in '" + list + "'"));
    wanted[static_cast<std::size_t>(known - names.begin())] = true;
  }
  return wanted;
}

constexpr Name kQuantityNames[] = {{"displacement", "d"}, {"velocity", "v"}, {"acceleration", "a"}, {"phase", "p"}};
constexpr Name kDirectionNames[] = {{"x", "x"}, {"y", "y"}, {"z", "z"}};

WantedQuantities quantitiesOf(const std::optional<std::variant<std::string, WantedQuantities>>& entry) {
  if (!entry) return {.displacement = true};
  if (const auto* wanted = std::get_if<WantedQuantities>(&*entry)) return *wanted;
  const auto named = wantedNames(ChoiceField::Quantities, std::get<std::string>(*entry), kQuantityNames);
  return {.displacement = named[0], .velocity = named[1], .phasePlane = named[3], .acceleration = named[2]};
}

WantedDirections directionsOf(const std::optional<std::variant<std::string, WantedDirections>>& entry,
                              std::int32_t dofPerNode) {
  // The dialog first ticks the last direction the model has: x with one degree of freedom per
  // node, y with two, z with three.
  if (!entry) return {dofPerNode == 1, dofPerNode != 1 && dofPerNode != 3, dofPerNode == 3};
  if (const auto* wanted = std::get_if<WantedDirections>(&*entry)) return *wanted;
  const std::string& list = std::get<std::string>(*entry);
  // Only as many directions as the model has degrees of freedom per node are offered.
  const auto offered = static_cast<std::size_t>(std::clamp(dofPerNode, 1, 3));
  const auto names = splitList(list);
  constexpr std::string_view kCounts[] = {"one", "two", "three"};
  for (std::size_t d = offered; d < std::size(kDirectionNames); ++d) {
    if (std::find(names.begin(), names.end(), kDirectionNames[d].longName) == names.end()) continue;
    refuse(ChoiceField::Directions, std::string(kDirectionNames[d].longName) + " needs " + std::string(kCounts[d]) +
                                        " degrees of freedom per node; this model has " + std::to_string(dofPerNode));
  }
  const auto named = wantedNames(ChoiceField::Directions, list, std::span<const Name>(kDirectionNames).first(offered));
  WantedDirections wanted{};
  std::copy(named.begin(), named.end(), wanted.begin());
  return wanted;
}

// The chosen nodes, ascending, each one the list offers.
std::vector<std::int32_t> nodesOf(const AnalysisDescription& model,
                                  const std::variant<std::string, std::vector<std::int32_t>>& entry) {
  const std::vector<std::int32_t> offered = offeredNodes(model);
  if (const auto* text = std::get_if<std::string>(&entry)) {
    std::vector<std::int32_t> positions;
    try {
      positions = selectedPositions(*text, offered);
    } catch (const UsageError& error) {
      refuse(ChoiceField::Nodes, error.what());
    }
    std::vector<std::int32_t> nodes;
    nodes.reserve(positions.size());
    for (const std::int32_t position : positions) nodes.push_back(offered[static_cast<std::size_t>(position - 1)]);
    return nodes;
  }
  std::set<std::int32_t> nodes;
  for (const std::int32_t node : std::get<std::vector<std::int32_t>>(entry)) {
    if (!std::binary_search(offered.begin(), offered.end(), node)) {
      refuse(ChoiceField::Nodes, "node " + std::to_string(node) + " is not offered by the node list");
    }
    nodes.insert(node);
  }
  return {nodes.begin(), nodes.end()};
}

// The steps of the choice, in the order the dialog's validation takes them.
RunParameters check(const AnalysisDescription& model, const RawChoice& raw, std::vector<std::string>& notices) {
  const bool strict = raw.reading == NumberReading::Strict;
  RunParameters parameters;
  parameters.tStart = raw.start ? timeValue(ChoiceField::Start, *raw.start, raw.reading) : 0.0F;
  // The End Time the dialog first shows is TT's text, read as the box reads it.
  parameters.tEnd = raw.end ? timeValue(ChoiceField::End, *raw.end, raw.reading)
                            : static_cast<float>(decimalValue(ttText(model.TT)));
  parameters.stepFrequency = raw.frequency ? frequencyValue(*raw.frequency, raw.reading) : 1;
  const WantedQuantities quantities = quantitiesOf(raw.quantities);
  parameters.wantDisplacement = quantities.displacement;
  parameters.wantVelocity = quantities.velocity;
  parameters.wantPhasePlane = quantities.phasePlane;
  parameters.wantAcceleration = quantities.acceleration;
  parameters.wantDirection = directionsOf(raw.directions, model.dofPerNode);
  // A direction the model does not have is never chosen: z unless it has three degrees of
  // freedom per node, y when it has one.
  if (model.dofPerNode != 3) parameters.wantDirection[2] = false;
  if (model.dofPerNode == 1) parameters.wantDirection[1] = false;
  parameters.selectedNodes = nodesOf(model, raw.nodes);
  parameters.selectedCount = static_cast<std::int32_t>(parameters.selectedNodes.size());

  if (parameters.selectedCount == 0) refuse(ChoiceField::Nodes, "No Node has been selected", "QTV: ERROR");
  // A slip of the keyboard in a box would otherwise run on as 0 or as its leading digits.
  if (!strict) refuseStartSlip(raw);
  if (parameters.tStart < 0) {
    parameters.tStart = 0;
    notices.emplace_back(" * tStart can not be <0.");
    notices.emplace_back("  It has been set: tStart = 0.0 (Minimum Time).");
  }
  // Written so that a TT that is not a number is refused too.
  if (!(parameters.tStart < model.TT)) {
    refuse(ChoiceField::Start, " tStart must be less than TT (End Time)!", "QTV: Message");
  }
  if (!strict) refuseEndAndFrequencySlips(raw);
  // The extraction steps through the analysis by stepFrequency, so it must be at least 1.
  if (parameters.stepFrequency < 1) {
    refuse(ChoiceField::Frequency, " Step Frequency must be a positive integer!", "QTV: Message");
  }
  if (parameters.tEnd > model.TT) {
    notices.push_back(" * tEnd =" + numberTextA(parameters.tEnd) + " can not be > TT =" + numberTextB(model.TT) +
                      "(Response Time).");
    parameters.tEnd = model.TT;
    notices.push_back(" It has been set: tEnd =" + numberTextA(parameters.tEnd) + " (TT).");
  }
  // A window without a step would make empty histories that look like a run's.
  if (StepWindow(parameters.tStart, parameters.tEnd, model.DT, parameters.stepFrequency).isEmpty()) {
    if (!strict) refuse(ChoiceField::Window, "End Time is before Start Time", "QTV: Message");
    refuse(ChoiceField::Window, "the window from " + readableText(parameters.tStart) + " to " +
                                    readableText(parameters.tEnd) + " holds no step");
  }
  if (parameters.wantPhasePlane && raw.use == ChoiceUse::Csv) {
    refuse(ChoiceField::Format, "the phase plane is the d and v columns of the file; choose d,v");
  }
  if (parameters.wantPhasePlane && raw.use == ChoiceUse::Peaks) {
    refuse(ChoiceField::Quantities, "the phase plane has no peaks of its own; choose d, v or a");
  }
  return parameters;
}

}  // namespace

ChoiceCheck checkChoice(const AnalysisDescription& model, const RawChoice& raw) {
  ChoiceCheck result{{}, Refusal{}};
  try {
    result.outcome = check(model, raw, result.notices);
  } catch (const Refused& refused) {
    result.outcome = refused.refusal;
  }
  return result;
}

}  // namespace qtv
