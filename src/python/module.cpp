// The Python module `qtv`: one more front-end of the program's choice, plan and pass.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "commands/model_words.h"
#include "python/analysis.h"
#include "python/followed_histories.h"
#include "python/python_errors.h"
#include "text/number_text.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace qtv {
namespace {

// A number as `qtv info --json` writes it: the shortest text of the single-precision value,
// read as a Python float (a DT of 0.01 is 0.01; Python reads it whatever the locale), None when
// it is not finite.
py::object jsonFloat(const std::string& text) {
  // A text of null is the non-finite case the function's comment names; it is checked first so
  // that float() never sees it.
  if (text == "null") return py::none();
  // py::float_ of a py::str calls Python's float() on the text, so the result is the double
  // nearest the short decimal, not the widened single-precision value (which would print as
  // 0.009999999776482582 for 0.01).
  return py::float_(py::str(text));
}

// Node ranges as `qtv info --json` writes them: [[2, 40], [45, 45]].
py::list rangesOf(const NodeSet& set) {
  // Each range of the set becomes a two-item list, first then last, so a lone node 45 shows as
  // [45, 45].
  py::list ranges;
  for (const auto& [first, last] : set.ranges) {
    py::list range;
    range.append(first);
    range.append(last);
    ranges.append(range);
  }
  return ranges;
}

// A path as os.fspath gives it (a str, a bytes or a path object).
std::string pathText(const py::object& path) {
  // os.fspath gives a str or bytes for a path object and raises TypeError for anything else; the
  // cast to std::string takes either str or bytes.
  return py::module_::import("os").attr("fspath")(path).cast<std::string>();
}

// The brace initialisation binds the six arguments by position, so their order here must match the
// order in which PythonChoice declares its fields.
PythonChoice choiceOf(py::object nodes, py::object quantities, py::object directions, py::object start, py::object end,
                      py::object frequency) {
  return {std::move(nodes), std::move(quantities), std::move(directions), std::move(start), std::move(end),
          std::move(frequency)};
}

// A frame of one column per history, under a column index of (node, quantity, direction),
// indexed by the steps' times; it holds the arrays themselves, not copies.
py::object toPandas(const Histories& histories) {
  // pandas is imported at each call, so the module loads without it and only to_pandas needs it
  // installed.
  const py::module_ pandas = py::module_::import("pandas");
  // Each entry of histories.columns is a (node, quantity, direction) tuple, and from_tuples makes
  // one named index level for each of its items.
  const py::object columns = pandas.attr("MultiIndex").attr("from_tuples")(
      histories.columns, "names"_a = py::make_tuple("node", "quantity", "direction"));
  const py::object index = pandas.attr("Index")(histories.time, "name"_a = "time");
  // copy=False lets the frame use the memory of histories.values instead of copying it.
  return pandas.attr("DataFrame")(histories.values, "index"_a = index, "columns"_a = columns, "copy"_a = false);
}

// The values as dimensions time, node, quantity and direction (each node has the same
// quantities and directions, so this is a view of the array), with the steps and their times
// as coordinates of time.
py::object toXarray(const Histories& histories) {
  // The three axes collect, in first-seen order, each distinct node, quantity and direction found
  // across all the columns.
  py::list axes[3];  // nodes, quantities, directions in the order of the columns
  for (const py::handle column : histories.columns) {
    // contains compares with == against the values gathered so far, so a node, quantity or
    // direction seen in an earlier column is not added again.
    for (std::size_t i = 0; i < 3; ++i) {
      const py::object value = column.cast<py::tuple>()[i];
      if (!axes[i].contains(value)) axes[i].append(value);
    }
  }
  // The layout is right only when the columns run node by node, quantity by quantity, then
  // direction, with every node holding the same set; e.g. 2 nodes x 2 quantities x 1 direction is
  // 4 columns, reshaped to (steps, 2, 2, 1). numpy raises when the product differs from the column
  // count.
  const py::object values = histories.values.attr("reshape")(
      py::make_tuple(histories.time.shape(0), axes[0].size(), axes[1].size(), axes[2].size()));
  // step is given as a (dimension, values) tuple, so xarray attaches it to the time dimension as a
  // second coordinate beside time.
  py::dict coordinates("time"_a = histories.time, "step"_a = py::make_tuple("time", histories.step), "node"_a = axes[0],
                       "quantity"_a = axes[1], "direction"_a = axes[2]);
  return py::module_::import("xarray").attr("DataArray")(
      values, "dims"_a = py::make_tuple("time", "node", "quantity", "direction"), "coords"_a = coordinates,
      "name"_a = "value");
}

// The rows of peaks(): a list of one dict per history, with a frame of them where pandas is
// installed.
void addPeaksType(py::module_& module) {
  // Python's built-in list type, borrowed rather than owned, is used as the base of the new class.
  const py::object list = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyList_Type));
  // Calling type(name, bases, dict) makes Peaks a subclass of list at run time, so results of
  // peaks() behave as plain lists of dicts, and __module__ makes the class show as qtv.Peaks.
  py::object peaks = py::module_::import("builtins").attr("type")(
      "Peaks", py::make_tuple(list),
      py::dict("__module__"_a = "qtv", "__doc__"_a = "The rows of `qtv peaks --json`: one dict per history."));
  // is_method binds the lambda as a method, so rows is the Peaks instance itself and DataFrame
  // reads it as a list of dicts, one column per key.
  py::setattr(peaks, "to_pandas",
              py::cpp_function(
                  [](const py::object& rows) { return py::module_::import("pandas").attr("DataFrame")(rows); },
                  py::name("to_pandas"), py::is_method(peaks),
                  py::doc("A pandas DataFrame of the rows, one column per key.")));
  // The class is registered under this name, which peaks() looks up through import at each call.
  module.add_object("Peaks", peaks);
}

// The shared tail of the docstrings of histories, peaks, extract and follow; each appends it to
// its own opening lines.
constexpr const char* kChoiceArguments =
    "The arguments are the command line's options, as its words or as Python values:\n"
    "  nodes       \"2,5,10-20\", \"all\" (the default) or a list of node numbers\n"
    "  quantities  \"d,v,a,p\" or \"displacement,velocity,acceleration,phase\", or a list of them (default d)\n"
    "  directions  \"x,y,z\" or a list (default x with one degree of freedom per node, y with two, z with three)\n"
    "  start, end  Start Time and End Time (default 0.0 and TT), a number or its text\n"
    "  frequency   the Step Frequency (default 1)\n"
    "A Start Time below 0 or an End Time past TT is corrected with a qtv.Notice warning; a choice the\n"
    "command line refuses raises qtv.ChoiceError; a results file that cannot serve raises qtv.FileError.";

}  // namespace
}  // namespace qtv

PYBIND11_MODULE(qtv, module) {
  using namespace qtv;
  module.doc() = "Motion histories of chosen nodes from a dynamic analysis's results (comdin.dat, u01.unf, u2.unf),\n"
                 "read in one pass into numpy arrays, with the choices and texts of the qtv command line.";
  // Every result is a numpy array: numpy is loaded with the module, as `import numpy` would be in
  // the user's script, not inside the first call that makes an array (where it cost that call a
  // tenth of a second).
  py::module_::import("numpy");
  // The error types are made here at import, before any call can raise them through the type
  // pointers kept for them; withFilename needs qtv.Error made first.
  addErrorTypes(module);
  addPeaksType(module);

  // def_readonly lets Python read these attributes but not reassign them.
  py::class_<Histories>(module, "Histories", "Chosen histories: one column per node, quantity and direction.")
      .def_readonly("step", &Histories::step, "int64 indices of the visited steps in the results files")
      .def_readonly("time", &Histories::time,
                    "float32 times of the visited steps: float(step) * DT in single precision, as history files\n"
                    "carry them")
      .def_readonly("values", &Histories::values,
                    "float32 array of steps x histories, each column the words of its records, bit for bit")
      .def_readonly("columns", &Histories::columns,
                    "(node, quantity, direction) of each column, as peaks() names them: (12, 'displacement', 'x')")
      .def("to_pandas", &toPandas,
           "A pandas DataFrame of the values (not a copy): index time, columns (node, quantity, direction).")
      .def("to_xarray", &toXarray,
           "An xarray DataArray of the values (not a copy): dims time, node, quantity, direction; the steps\n"
           "and their times as coordinates of time, so .to_netcdf() saves them.");

  // Histories is declared as the base class, so every FollowUpdate also carries step, time, values
  // and columns along with to_pandas and to_xarray.
  py::class_<FollowUpdate, Histories>(
      module, "FollowUpdate",
      "What one look of qtv.follow() brought: the new steps of the chosen histories (step, time, values,\n"
      "columns as histories() gives them, only the steps that arrived since the last update) and how the\n"
      "run stands.")
      .def_readonly("state", &FollowUpdate::state,
                    "\"growing\", or \"complete\" at the last update: every step the description promises is\n"
                    "there (or the window's end) and the files have stopped growing")
      .def_readonly("restarted", &FollowUpdate::restarted,
                    "True when the run began again from step 0 (results files cut back or replaced, another\n"
                    "comdin.dat): every step yielded before this update is void, and this update's steps, if\n"
                    "any, are the new run's first. Said once per restart.")
      .def_readonly("restart", &FollowUpdate::restart,
                    "why the run began again (\"u01.unf shrank from 45954 to 0 bytes\"), None when it did not")
      .def_readonly("steps_held", &FollowUpdate::stepsHeld, "the whole steps the results files hold now")
      .def_readonly("step_count", &FollowUpdate::stepCount, "the steps the description promises")
      .def_readonly("status", &FollowUpdate::status,
                    "the status line of `qtv peaks --follow`: \"step 412 of 1001, t = 4.11 of 10 s, 38.5 steps/s,\n"
                    "0:15 left, growing\"");

  // __iter__ returns the object itself, which makes Follow its own iterator; the iteration ends
  // when next() raises StopIteration.
  py::class_<HistoriesFollow>(module, "Follow", "The iterator qtv.follow() gives: a qtv.FollowUpdate per look that brought something.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &HistoriesFollow::next);

  py::class_<Analysis>(module, "Analysis", "A work directory's analysis, opened with qtv.open().")
      .def_property_readonly("workdir", &Analysis::workDirectory, "the work directory as given to open()")
      .def_property_readonly("nodes", [](const Analysis& a) { return a.description().nodeCount; }, "nodes of the model")
      .def_property_readonly("dof", [](const Analysis& a) { return a.description().dofPerNode; },
                             "degrees of freedom per node")
      .def_property_readonly("dt", [](const Analysis& a) { return jsonFloat(jsonNumberText(a.description().DT)); },
                             "the time step DT")
      .def_property_readonly("steps", [](const Analysis& a) { return storedSteps(a.description()); },
                             "the steps the analysis stores, from t = 0")
      .def_property_readonly(
          "duration",
          [](const Analysis& a) {
            // For a DT that is not finite, duration is None and no duration text is formatted.
            return isFiniteValue(a.description().DT) ? jsonFloat(durationText(a.description())) : py::none();
          },
          "the time of the last stored step")
      .def_property_readonly("restrained",
                             [](const Analysis& a) { return rangesOf(restrainedAndOffered(a.description()).first); },
                             "the restrained nodes as ranges [[first, last], ...]")
      .def_property_readonly("offered",
                             [](const Analysis& a) { return rangesOf(restrainedAndOffered(a.description()).second); },
                             "the nodes that can be chosen, as ranges [[first, last], ...]")
      .def_property_readonly("steps_available", &Analysis::stepsAvailable,
                             "the whole steps both results files hold now, from their sizes")
      .def(
          "histories",
          [](Analysis& a, py::object nodes, py::object quantities, py::object directions, py::object start,
             py::object end, py::object frequency) {
            // Each argument left at its default of None leaves its field to the command line's
            // default.
            return a.histories(choiceOf(nodes, quantities, directions, start, end, frequency));
          },
          "nodes"_a = py::none(), "quantities"_a = py::none(), "directions"_a = py::none(), "start"_a = py::none(),
          "end"_a = py::none(), "frequency"_a = py::none(),
          (std::string("The chosen histories in one pass over the results files (the phase plane p gives the\n"
                       "displacement and velocity columns, once each).\n") +
           kChoiceArguments)
              .c_str())
      .def(
          "peaks",
          [](Analysis& a, py::object nodes, py::object quantities, py::object directions, py::object start,
             py::object end, py::object frequency) {
            // The peaks come as the JSON text of `qtv peaks --json` and are parsed by Python's
            // json module, so the dicts hold exactly the command line's keys and numbers.
            const std::string json = a.peaksJson(choiceOf(nodes, quantities, directions, start, end, frequency));
            // The Peaks class is found through an import of qtv at each call; building it from the
            // parsed list puts the same rows into a Peaks list.
            return py::module_::import("qtv").attr("Peaks")(py::module_::import("json").attr("loads")(json));
          },
          "nodes"_a = py::none(), "quantities"_a = py::none(), "directions"_a = py::none(), "start"_a = py::none(),
          "end"_a = py::none(), "frequency"_a = py::none(),
          (std::string("The rows of `qtv peaks --json`, a list of dicts (a qtv.Peaks, with to_pandas()): directory,\n"
                       "node, quantity, direction, max, max_time, min, min_time, peak, peak_time, rms, steps,\n"
                       "not_finite.\n") +
           kChoiceArguments)
              .c_str())
      .def(
          "extract",
          [](Analysis& a, py::object out, const std::string& format, py::object nodes, py::object quantities,
             py::object directions, py::object start, py::object end, py::object frequency) {
            // The format is checked before the choice, so a bad format raises ChoiceError with
            // field format even when other arguments would also be refused.
            if (format != "history" && format != "csv") {
              raiseChoiceError("format: '" + format + "': history or csv", "format");
            }
            // An empty folder text stands for None, the default of writing into the work
            // directory.
            const std::string folder = out.is_none() ? "" : pathText(out);
            // Only history and csv get past the check above, so any format other than csv means
            // History.
            return a.extract(choiceOf(nodes, quantities, directions, start, end, frequency), folder,
                             format == "csv" ? FilesFormat::Csv : FilesFormat::History);
          },
          "out"_a = py::none(), "format"_a = "history", "nodes"_a = py::none(), "quantities"_a = py::none(),
          "directions"_a = py::none(), "start"_a = py::none(), "end"_a = py::none(), "frequency"_a = py::none(),
          (std::string("Writes the files `qtv extract` writes (format \"history\": .dep/.vit/.faz/.acc; \"csv\": one\n"
                       "<node>.csv per node) into `out` (default: the work directory); returns their paths.\n") +
           kChoiceArguments)
              .c_str());

  // The unique_ptr hands ownership of the new HistoriesFollow to the Python Follow object that
  // wraps it.
  module.def(
      "follow",
      [](const py::object& workdir, py::object nodes, py::object quantities, py::object directions, py::object start,
         py::object end, py::object frequency, const py::object& stall) {
        // pathText runs before the object is made, so a workdir that os.fspath refuses raises
        // TypeError at the call itself; stall is passed on unconverted for the constructor to
        // check.
        return std::make_unique<HistoriesFollow>(pathText(workdir),
                                                 choiceOf(nodes, quantities, directions, start, end, frequency), stall);
      },
      "workdir"_a, "nodes"_a = py::none(), "quantities"_a = py::none(), "directions"_a = py::none(),
      "start"_a = py::none(), "end"_a = py::none(), "frequency"_a = py::none(), "stall"_a = py::none(),
      (std::string(
           "Follows a run while the solver writes its work directory, by the rules of `qtv peaks --follow`:\n"
           "an iterator of qtv.FollowUpdate, one per look that brought new whole steps, a restart or the\n"
           "end. A step is handed once every results file the choice reads holds all of it, each once.\n"
           "The work directory need not hold anything yet: the folder and its files are waited for, and\n"
           "the choice is checked against each comdin.dat the run is followed with.\n"
           "  for update in qtv.follow(\"run\", nodes=\"6,12\", quantities=\"d,a\", stall=600):\n"
           "      if update.restarted:\n"
           "          parts = []      # the steps held so far are void\n"
           "      parts.append(update.values)\n"
           "The last update says state \"complete\", and the iteration stops. Nothing arriving for `stall`\n"
           "seconds (a number above 0, as --stall; None waits for ever) raises qtv.StalledError (a\n"
           "TimeoutError) with the command line's text, after the steps that came. Ctrl-C stops the wait\n"
           "between looks (KeyboardInterrupt). A choice that does not fit a description, the first or one\n"
           "that came later, raises qtv.ChoiceError; a file that cannot be read, qtv.FileError. After an\n"
           "error the iterator is done. The waits release the GIL.\n") +
       kChoiceArguments)
          .c_str());

  // As with follow, the path is turned into text by os.fspath first, and the unique_ptr gives the
  // new Analysis to the Python object that wraps it.
  module.def(
      "open", [](const py::object& workdir) { return std::make_unique<Analysis>(pathText(workdir)); },
      "workdir"_a,
      "Opens a work directory: reads its comdin.dat (qtv.FileError when it cannot serve) and gives the\n"
      "analysis: nodes, dof, dt, steps, duration, restrained, offered, steps_available; histories(),\n"
      "peaks() and extract() run a choice made of it.");
}
