#include "python/python_errors.h"

#include "platform/program_end.h"

namespace py = pybind11;

namespace qtv {
namespace {

// Made once at import and kept for the life of the interpreter.
PyObject* errorType = nullptr;
PyObject* choiceErrorType = nullptr;
PyObject* fileErrorType = nullptr;
PyObject* noticeType = nullptr;

PyObject* newType(py::module_& module, const char* name, py::handle bases, const char* doc) {
  const std::string qualified = "qtv." + std::string(name);
  PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases.ptr(), nullptr);
  if (type == nullptr) throw py::error_already_set();
  module.add_object(name, py::reinterpret_borrow<py::object>(type));
  return type;
}

}  // namespace

void addErrorTypes(py::module_& module) {
  errorType = newType(module, "Error", PyExc_Exception, "Every error of the module.");
  choiceErrorType = newType(module, "ChoiceError", py::make_tuple(py::handle(errorType), py::handle(PyExc_ValueError)),
                            "A choice the command line refuses: its one-line text, and `field`, the part it concerns "
                            "(nodes, start, end, frequency, quantities, directions, window, format).");
  fileErrorType = newType(module, "FileError", py::make_tuple(py::handle(errorType), py::handle(PyExc_OSError)),
                          "A file that cannot serve (missing, short, broken, unwritable), named in the text.");
  noticeType = newType(module, "Notice", PyExc_UserWarning,
                       "A correction made to a choice (a Start Time below 0 set to 0, an End Time past the end set "
                       "to it), with the command line's text.");
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const FatalError& fatal) {
      PyErr_SetString(fileErrorType, fatal.what());
    } catch (const UsageError& usage) {
      PyErr_SetString(errorType, usage.what());
    } catch (const std::logic_error& fault) {
      PyErr_SetString(errorType, fault.what());
    }
  });
}

void raiseChoiceError(const std::string& text, const std::string& field) {
  py::object error = py::reinterpret_borrow<py::object>(choiceErrorType)(text);
  error.attr("field") = field;
  PyErr_SetObject(choiceErrorType, error.ptr());
  throw py::error_already_set();
}

void warnNotice(const std::string& text) {
  if (PyErr_WarnEx(noticeType, text.c_str(), 1) < 0) throw py::error_already_set();
}

}  // namespace qtv
