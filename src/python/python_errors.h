#pragma once
// The module's exceptions and its warning category. A refused choice raises qtv.ChoiceError
// (also a ValueError) with the command line's one-line text and the field it concerns; a
// results file or description that cannot serve raises qtv.FileError (also an OSError) with the
// line that names the file and its path as `filename`; a follow in which nothing arrived for
// the stall time raises qtv.StalledError (also a TimeoutError); all are a qtv.Error. A
// correction the check made is a warning of category qtv.Notice, with the command line's text.
#include <string>

#include <pybind11/pybind11.h>

namespace qtv {

// Makes the types in `module` and turns the program's errors into them.
void addErrorTypes(pybind11::module_& module);

// Sets the Python error `type` (qtv.FileError, qtv.StalledError) with `text` and `path` as its
// filename (None when empty).
void raiseWithFilename(PyObject* type, const std::string& text, const std::string& path);
// Raises qtv.StalledError with the command line's text (without "qtv: ").
[[noreturn]] void raiseStalledError(const std::string& text, const std::string& workDirectory);
[[noreturn]] void raiseChoiceError(const std::string& text, const std::string& field);
// Raises what the warning filters make of it (an error under "error").
void warnNotice(const std::string& text);

}  // namespace qtv
