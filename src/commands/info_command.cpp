/*
 * Carries out `qtv info`. It finds the work directory, reads the analysis description there,
 * measures the results files against the steps a whole extraction would read, and writes either a
 * readable summary or one JSON object. The summary cuts each node list to the output width. The
 * JSON is written field by field, with numbers, texts, node ranges and per-node rows formatted by
 * the local jsonValue overloads and writeJsonRows. addInfoCommand keeps the parsed options in a
 * shared struct that its run callback captures, so the values the command line parser writes are
 * there when the callback runs.
 */
#include "commands/info_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "dialog/run_parameters_dialog.h"
#include "commands/model_words.h"
#include "commands/output_width.h"
#include "platform/system_path.h"
#include "text/language.h"
#include "text/number_text.h"
#include "text/fixed_text.h"

namespace qtv {
namespace {

// One inclusive range as text: a single node when both ends match, so (6, 6) gives "6"; otherwise
// first-last, so (18, 20) gives "18-20".
std::string rangeText(const std::pair<std::int64_t, std::int64_t>& range) {
  std::string text = std::to_string(range.first);
  if (range.second > range.first) text += '-' + std::to_string(range.second);
  return text;
}

// "Restrained nodes: 1000 (6,12,18-20 +940 more)": as many ranges as fit into `width`, then how
// many nodes are left out.
void writeNodeSet(std::string_view label, const NodeSet& set, std::size_t width, std::ostream& out) {
  std::string line = std::string(label) + std::to_string(set.count);
  if (set.count > 0) {
    line += " (";
    // Nodes written so far, so set.count - listed is the number still to write, counting the
    // current range.
    std::int64_t listed = 0;
    for (std::size_t i = 0; i < set.ranges.size(); ++i) {
      const auto& range = set.ranges[i];
      const std::string text = (i > 0 ? "," : "") + rangeText(range);
      // Nodes after this range. When it is zero this is the last range, and only ")" must still
      // fit behind it.
      const std::int64_t rest = set.count - listed - (range.second - range.first + 1);
      // The room the end of the line needs: ")", or " +N more)" when ranges are left out.
      const std::size_t end = rest > 0 ? (" +" + std::to_string(set.count - listed) + " more)").size() : 1;
      // The first range is always written, even if it alone passes the width. The reserved room
      // counts the nodes from this range on, a number no smaller than any later " +N more", so a
      // line cut at a later range still fits. With width 80 and every sixth node restrained, 15
      // ranges fit, and the 16th breaks the loop with " +985 more".
      if (i > 0 && line.size() + text.size() + end > width) {
        line += " +" + std::to_string(set.count - listed) + " more";
        break;
      }
      line += text;
      listed += range.second - range.first + 1;
    }
    // Closes both the full list and the cut one.
    line += ')';
  }
  out << line << '\n';
}

// The ranges as a JSON array of [first, last] pairs: [[2, 40], [45, 45]].
std::string jsonRanges(const NodeSet& set) {
  // A size above 1 means a pair is already written, so the next one needs a leading comma.
  std::string text = "[";
  for (const auto& [first, last] : set.ranges) {
    text += (text.size() > 1 ? ", [" : "[") + std::to_string(first) + ", " + std::to_string(last) + ']';
  }
  return text + ']';
}

// JSON values. Numbers are written here rather than by the JSON library, whose text of a
// float stored as a double is not always the float's shortest text.
std::string jsonValue(std::int32_t value) { return integerText(value); }
std::string jsonValue(float value) { return jsonNumberText(value); }  // null when not finite
std::string jsonValue(const std::string& text) {
  // A text may hold bytes that are not UTF-8 (an old code page); they show as U+FFFD.
  return nlohmann::json(std::string(withoutTrailingBlanks(text)))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
// Writes the values comma-separated inside brackets, each through the overload for its element
// type. The std::array overload below forwards here.
template <typename T>
std::string jsonValue(std::span<const T> values) {
  std::string text = "[";
  for (const T& value : values) {
    if (text.size() > 1) text += ", ";
    text += jsonValue(value);
  }
  return text + ']';
}
template <typename T, std::size_t N>
std::string jsonValue(const std::array<T, N>& values) {
  return jsonValue(std::span<const T>(values));
}
// Groups 2 and 3 as an object of the rows their lines hold, keyed by node number: {"1": [1, 1],
// "6": [0, 1]}; a node no line names has zeros. As large as the description's lines, whatever
// node count it declares.
template <typename T>
void writeJsonRows(const NodeRows<T>& rows, const AnalysisDescription& d, std::ostream& out) {
  // With no degrees of freedom or no lines, the rows are the empty object, as for a default
  // description.
  if (d.dofPerNode < 1 || rows.empty()) {
    out << "{}";
    return;
  }
  // Only the first dofPerNode entries of each row are written, capped at kMaxDofPerNode.
  const auto columns = static_cast<std::size_t>(std::min(d.dofPerNode, kMaxDofPerNode));
  // The first separator opens the object and each later one puts a comma before the key. Entries
  // sit at four spaces and the closing brace at two, matching the top-level object this is nested
  // in.
  std::string_view separator = "{\n    \"";
  for (const auto& [node, row] : rows) {
    out << separator << integerText(node) << "\": " << jsonValue(std::span<const T>(row.data(), columns));
    separator = ",\n    \"";
  }
  out << "\n  }";
}

}  // namespace

void writeInfoSummary(const std::string& workDirectory, const AnalysisDescription& description,
                      const std::vector<ResultsFileExtent>& results, std::size_t width, std::ostream& out) {
  const auto& d = description;
  out << "Work directory: " << workDirectory << '\n'
      << "Nodes: " << integerText(d.nodeCount) << '\n'
      << "Degrees of freedom per node: " << integerText(d.dofPerNode) << '\n'
      << "DT: " << readableText(d.DT) << '\n'
      << "TT: " << readableText(d.TT) << '\n'
      << "Steps: " << storedSteps(d);
  // With no stored steps there is no time range to show, so the raw stepCount is printed instead.
  // A stepCount of -2147483648 gives "Steps: 0 (stepCount -2147483648)".
  if (storedSteps(d) > 0) {
    out << " (t = 0 to " << durationText(d) << " s)\n";
  } else {
    out << " (stepCount " << integerText(d.stepCount) << ")\n";
  }
  // Yields both node lists, each as a count and its ranges, from the description's restraint rows.
  const auto [restrained, offered] = restrainedAndOffered(d);
  writeNodeSet("Restrained nodes: ", restrained, width, out);
  writeNodeSet("Nodes offered for selection: ", offered, width, out);
  out << "Language: " << (romanianFlag(d.languageText) ? "Romanian" : "English") << '\n';
  for (const ResultsFileExtent& file : results) {
    // A results file that is missing or short is flagged on its line, but the command's result
    // does not change.
    out << "Results: " << file.summary() << (file.complete() ? "" : ": an extraction would fail") << '\n';
  }
}

void writeInfoJson(const AnalysisDescription& description, const std::vector<ResultsFileExtent>& results,
                   std::ostream& out) {
  const auto& d = description;
  // Keys in the order the description file holds its fields. The two row fields carry an empty
  // value because their rows go straight to the stream in the loop below.
  const std::pair<std::string_view, std::string> fields[] = {
      {"nodeCount", jsonValue(d.nodeCount)},
      {"restraintLineCount", jsonValue(d.restraintLineCount)},
      {"valueLineCount", jsonValue(d.valueLineCount)},
      {"group1Int4", jsonValue(d.group1Int4)},
      {"dofPerNode", jsonValue(d.dofPerNode)},
      {"group1Int6", jsonValue(d.group1Int6)},
      {"group1Int7", jsonValue(d.group1Int7)},
      {"group1Int8", jsonValue(d.group1Int8)},
      {"restraintCode", ""},  // written row by row below
      {"nodeDofValue", ""},
      {"group4Int1", jsonValue(d.group4Int1)},
      {"DT", jsonValue(d.DT)},
      {"TT", jsonValue(d.TT)},
      {"group4Int4", jsonValue(d.group4Int4)},
      {"group4Real5", jsonValue(d.group4Real5)},
      {"group4Int6", jsonValue(d.group4Int6)},
      {"group4Real7", jsonValue(d.group4Real7)},
      {"group5Int1", jsonValue(d.group5Int1)},
      {"group5Real2", jsonValue(d.group5Real2)},
      {"group5Real3", jsonValue(d.group5Real3)},
      {"stepCount", jsonValue(d.stepCount)},
      {"group6Real1", jsonValue(d.group6Real1)},
      {"group6Real2", jsonValue(d.group6Real2)},
      {"group6Real3", jsonValue(d.group6Real3)},
      {"group6Real4", jsonValue(d.group6Real4)},
      {"group6Int5", jsonValue(d.group6Int5)},
      {"group7Vector1", jsonValue(d.group7Vector1)},
      {"group7Vector2", jsonValue(d.group7Vector2)},
      {"group7Vector3", jsonValue(d.group7Vector3)},
      {"group8Table1", jsonValue(d.group8Table1)},
      {"group8Table2", jsonValue(d.group8Table2)},
      {"group8Table3", jsonValue(d.group8Table3)},
      {"group9Table1", jsonValue(d.group9Table1)},
      {"group9Table2", jsonValue(d.group9Table2)},
      {"group9Table3", jsonValue(d.group9Table3)},
      {"group10Reals", jsonValue(d.group10Reals)},
      {"group10Ints", jsonValue(d.group10Ints)},
      {"longText1", jsonValue(d.longText1)},
      {"longText2", jsonValue(d.longText2)},
      {"longText3", jsonValue(d.longText3)},
      {"shortText1", jsonValue(d.shortText1)},
      {"shortText2", jsonValue(d.shortText2)},
      {"shortText3", jsonValue(d.shortText3)},
      {"languageText", jsonValue(d.languageText)},
  };
  const auto [restrained, offered] = restrainedAndOffered(d);
  // The model in the words scripts use, beside the description's own fields.
  const std::pair<std::string_view, std::string> words[] = {
      {"nodes", jsonValue(d.nodeCount)},
      {"dof", jsonValue(d.dofPerNode)},
      {"dt", jsonValue(d.DT)},
      {"steps", std::to_string(storedSteps(d))},
      {"duration", isFiniteValue(d.DT) ? durationText(d) : "null"},
      {"restrained", jsonRanges(restrained)},
      {"offered", jsonRanges(offered)},
  };
  // The first separator opens the object; each later key gets a comma and a newline at two spaces.
  std::string_view separator = "{\n  \"";
  for (const auto& [key, value] : fields) {
    out << separator << key << "\": ";
    if (key == "restraintCode") {
      writeJsonRows(d.restraintCode, d, out);
    } else if (key == "nodeDofValue") {
      writeJsonRows(d.nodeDofValue, d, out);
    } else {
      out << value;
    }
    separator = ",\n  \"";
  }
  // The script words follow the fields with the same separator, which by now puts a comma first.
  for (const auto& [key, value] : words) out << separator << key << "\": " << value;
  // The array is written by hand so that its entries sit one per line. With no results files it
  // stays empty.
  out << ",\n  \"resultsFiles\": [";
  separator = "\n    ";
  for (const ResultsFileExtent& file : results) {
    // ordered_json keeps the keys in the listed order. Dumping with the replace handler turns
    // bytes that are not UTF-8 in a name or problem text into U+FFFD instead of throwing.
    const nlohmann::ordered_json entry = {
        {"file", file.name},           {"present", file.present},       {"problem", file.problem},
        {"size", file.size},           {"stepBytes", file.stepBytes},   {"stepsHeld", file.stepsHeld},
        {"stepsExpected", file.stepsExpected}, {"complete", file.complete()}, {"summary", file.summary()}};
    out << separator << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    separator = ",\n    ";
  }
  out << "\n  ]\n}\n";
}

// Only the last path component is compared, taken after the last character found in
// kPathSeparators. "runs/a/comdin.dat" gives folderOf's "runs/a". "runs/a/comdin.dat.bak", a plain
// folder, or a directory named comdin.dat comes back unchanged.
std::string infoWorkDirectory(FileReader& files, const std::string& path) {
  const std::size_t slash = path.find_last_of(kPathSeparators);
  const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name != "comdin.dat" || files.isDirectory(path)) return path;
  return folderOf(path);
}

int runInfoCommand(FileReader& files, const std::string& path, bool json, std::size_t width, std::ostream& out) {
  const std::string workDirectory = infoWorkDirectory(files, path);
  // Reading the description comes before any output, so when comdin.dat cannot be read the
  // FatalError leaves `out` untouched.
  const AnalysisDescription description = readAnalysisDescription(files, workDirectory);
  // Judged against the steps an extraction of the whole analysis reads.
  const std::vector<ResultsFileExtent> results =
      measureResultsFiles(files, workDirectory, description, firstWindow(description).stepsToHold());
  if (json) {
    writeInfoJson(description, results, out);
  } else {
    writeInfoSummary(workDirectory, description, results, width, out);
  }
  // Problems with results files are reported in the output, so once the description is read the
  // command returns 0.
  return 0;
}

Subcommand addInfoCommand(CLI::App& app) {
  struct Options {
    std::string workDirectory;
    bool json = false;
    bool wide = false;
  };
  // Shared so the run callback keeps the options alive after this function returns; the parser
  // writes into its fields and the callback reads them.
  auto options = std::make_shared<Options>();
  auto* command = app.add_subcommand("info", "Print what the analysis description of a work directory holds.");
  // The path is passed through systemPath before it is stored, and the argument must be given.
  command->add_option("WORKDIR", options->workDirectory, "work directory holding comdin.dat, or that comdin.dat")
      ->transform(systemPath)
      ->required();
  command->add_flag("--json", options->json, "every field of the description as JSON");
  command->add_flag("--wide", options->wide, "whole node lists, however long the line");
  return {command, [options](Machine& machine) {
            // The --wide flag, whether standard output is a terminal, and that terminal's column
            // count decide how long summary lines may be.
            const std::size_t width = outputWidth(options->wide, machine.standardOutputIsTerminal,
                                                  machine.standardOutputSize().columns);
            return runInfoCommand(machine.files, options->workDirectory, options->json, width, machine.out);
          }};
}

}  // namespace qtv
