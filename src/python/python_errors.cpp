/*
 * Makes the module's exception and warning types at import and raises them for the rest of the
 * module. addErrorTypes fills the file-level type pointers, so it must run before any raise helper
 * or translation uses them. The translator it registers turns the program's C++ errors into these
 * types as they cross into Python. raiseChoiceError and raiseStalledError throw error_already_set
 * after setting the error, while raiseWithFilename only sets it, as the translator needs.
 */
#include "python/python_errors.h"

#include <pybind11/eval.h>

#include "platform/program_end.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace qtv {
namespace {

// Made once at import and kept for the life of the interpreter.
PyObject* errorType = nullptr;
PyObject* choiceErrorType = nullptr;
PyObject* fileErrorType = nullptr;
PyObject* stalledErrorType = nullptr;
PyObject* noticeType = nullptr;

// bases may be a single type or a tuple of types; the new reference stays with the caller's
// pointer, and the module gets a reference of its own.
PyObject* newType(py::module_& module, const char* name, py::handle bases, const char* doc) {
  const std::string qualified = "qtv." + std::string(name);
  PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases.ptr(), nullptr);
  if (type == nullptr) throw py::error_already_set();
  module.add_object(name, py::reinterpret_borrow<py::object>(type));
  return type;
}

// An error of qtv.Error and `base` (an OSError) that keeps the command line's text as it is and
// the path apart as `filename`. OSError's own str() and pickling would make "[Errno None] None:
// 'path'" of a filename set without an errno; these keep the text, also through pickle (a
// Dask worker's error reaches the client pickled).
PyObject* withFilename(py::module_& module, const char* name, py::handle base, const char* doc) {
  // The class statement runs in this dict: its bases are looked up as Error and Base, and __name__
  // makes the class's __module__ qtv.
  py::dict scope("Error"_a = py::handle(errorType), "Base"_a = base, "__name__"_a = "qtv");
  py::exec(R"(
class Made(Error, Base):
    def __init__(self, text, filename=None):
        super().__init__(text)
        self.filename = filename

    def __str__(self):
        return self.args[0]

    def __reduce__(self):
        return type(self), (self.args[0], self.filename)
)",
           scope);
  py::object type = scope["Made"];
  // The source names the class Made; these give it its public name, so repr and pickle by
  // qualified name find qtv.<name>.
  type.attr("__name__") = name;
  type.attr("__qualname__") = name;
  type.attr("__doc__") = doc;
  module.add_object(name, type);
  return type.release().ptr();  // kept for the life of the interpreter
}

}  // namespace

void addErrorTypes(py::module_& module) {
  errorType = newType(module, "Error", PyExc_Exception, "Every error of the module.");
  choiceErrorType = newType(module, "ChoiceError", py::make_tuple(py::handle(errorType), py::handle(PyExc_ValueError)),
                            "A choice the command line refuses: its one-line text, and `field`, the part it concerns "
                            "(nodes, start, end, frequency, quantities, directions, window, format).");
  fileErrorType = withFilename(module, "FileError", py::handle(PyExc_OSError),
                               "A file that cannot serve (missing, short, broken, unwritable), named in the text and, as "
                               "OSError's `filename`, by its path (None when the error names no file).");
  stalledErrorType = withFilename(module, "StalledError", py::handle(PyExc_TimeoutError),
                                  "A run followed by qtv.follow() in which nothing arrived for the stall time: the text of "
                                  "`qtv peaks --follow --stall`; `filename` is the work directory.");
  noticeType = newType(module, "Notice", PyExc_UserWarning,
                       "A correction made to a choice (a Start Time below 0 set to 0, an End Time past the end set "
                       "to it), with the command line's text.");
  // FatalError keeps its path as the filename; an exception that none of these clauses catches
  // leaves the translator, and pybind11 tries its other translators.
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const FatalError& fatal) {
      raiseWithFilename(fileErrorType, fatal.what(), fatal.path());
    } catch (const UsageError& usage) {
      PyErr_SetString(errorType, usage.what());
    } catch (const std::logic_error& fault) {
      PyErr_SetString(errorType, fault.what());
    }
  });
}

void raiseWithFilename(PyObject* type, const std::string& text, const std::string& path) {
  // An empty path gives a filename of None.
  const py::object filename = path.empty() ? py::none() : py::object(py::str(path));
  // The instance is built first through the class's own __init__, so the raised error carries both
  // the text and the filename.
  const py::object error = py::reinterpret_borrow<py::object>(type)(text, filename);
  PyErr_SetObject(type, error.ptr());
}

void raiseStalledError(const std::string& text, const std::string& workDirectory) {
  raiseWithFilename(stalledErrorType, text, workDirectory);
  // Thrown so the C++ frames of the caller unwind and pybind11 hands the error already set to
  // Python.
  throw py::error_already_set();
}

void raiseChoiceError(const std::string& text, const std::string& field) {
  py::object error = py::reinterpret_borrow<py::object>(choiceErrorType)(text);
  // ChoiceError takes only the text, so field is set on the instance after it is made.
  error.attr("field") = field;
  PyErr_SetObject(choiceErrorType, error.ptr());
  throw py::error_already_set();
}

void warnNotice(const std::string& text) {
  // PyErr_WarnEx returns below 0 when a warnings filter turns the Notice into an error, and that
  // error is passed on.
  if (PyErr_WarnEx(noticeType, text.c_str(), 1) < 0) throw py::error_already_set();
}

}  // namespace qtv
