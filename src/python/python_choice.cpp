#include "python/python_choice.h"

#include "commands/extract_command.h"
#include "python/python_errors.h"

namespace py = pybind11;

namespace qtv {
namespace {

// The text an option would be given: a text as it is, a list as its items' texts between
// commas ([2, 5] is "2,5"), a number as its text (0.5 is "0.5", nan is "nan", which the strict
// reading refuses as it would on the command line).
std::string wordsOf(const py::handle& value) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (!py::isinstance<py::iterable>(value)) return py::str(value).cast<std::string>();
  std::string words;
  for (const py::handle item : value) {
    if (!words.empty()) words += ',';
    words += py::str(item).cast<std::string>();
  }
  return words;
}

std::optional<std::string> optionalWords(const py::object& value) {
  if (value.is_none()) return std::nullopt;
  return wordsOf(value);
}

std::string fieldName(ChoiceField field) {
  switch (field) {
    case ChoiceField::Nodes: return "nodes";
    case ChoiceField::Start: return "start";
    case ChoiceField::End: return "end";
    case ChoiceField::Frequency: return "frequency";
    case ChoiceField::Quantities: return "quantities";
    case ChoiceField::Directions: return "directions";
    case ChoiceField::Window: return "window";
    case ChoiceField::Format: return "format";
  }
  return "";
}

}  // namespace

RunParameters checkPythonChoice(const AnalysisDescription& model, const PythonChoice& choice, ChoiceUse use) {
  RawChoice raw;
  raw.nodes = choice.nodes.is_none() ? std::string("all") : wordsOf(choice.nodes);
  if (auto words = optionalWords(choice.start)) raw.start = *words;
  if (auto words = optionalWords(choice.end)) raw.end = *words;
  if (auto words = optionalWords(choice.frequency)) raw.frequency = *words;
  if (auto words = optionalWords(choice.quantities)) raw.quantities = *words;
  if (auto words = optionalWords(choice.directions)) raw.directions = *words;
  raw.reading = NumberReading::Strict;
  raw.use = use;
  const ChoiceCheck checked = checkChoice(model, raw);
  for (const std::string& notice : checked.notices) warnNotice(notice);
  if (const auto* refusal = std::get_if<Refusal>(&checked.outcome)) {
    raiseChoiceError(refusalLine(*refusal), fieldName(refusal->field));
  }
  return std::get<RunParameters>(checked.outcome);
}

}  // namespace qtv
