#pragma once
// A choice made by a function's arguments, in the command line's words: each a text as typed
// after its option ("2-40", "d,v,a", "x,y", "0.5"), or the same as Python values (a list of
// node numbers or of names, a number). None leaves a field to the command line's default.
#include <pybind11/pybind11.h>

#include "dialog/choice.h"
#include "extraction/run_parameters.h"
#include "input/analysis_description.h"

namespace qtv {

struct PythonChoice {
  pybind11::object nodes;
  pybind11::object quantities;
  pybind11::object directions;
  pybind11::object start;
  pybind11::object end;
  pybind11::object frequency;
};

// Checks the choice as the command line checks its options, for `use`: the corrections made
// are warned as qtv.Notice, a refusal raises qtv.ChoiceError.
RunParameters checkPythonChoice(const AnalysisDescription& model, const PythonChoice& choice, ChoiceUse use);

}  // namespace qtv
