#include "commands/info_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "dialog/run_parameters_dialog.h"
#include "text/language.h"
#include "text/number_text.h"
#include "text/fixed_text.h"

namespace qtv {
namespace {

// The ranges of a node set are listed up to this many characters, so that its line stays
// readable (under 200 characters); the full lists are in --json.
constexpr std::size_t kMostRangeCharacters = 120;

struct NodeSet {
  std::int64_t count = 0;
  std::string ranges;        // "1-4, 9"
  std::int64_t unlisted = 0;  // the nodes of the ranges that did not fit into `ranges`

  // Adds first..last, which lie above every node added before.
  void add(std::int64_t first, std::int64_t last) {
    if (last < first) return;
    count += last - first + 1;
    std::string range = std::to_string(first);
    if (last > first) range += '-' + std::to_string(last);
    if (unlisted > 0 || ranges.size() + range.size() > kMostRangeCharacters) {
      unlisted += last - first + 1;
      return;
    }
    if (!ranges.empty()) ranges += ", ";
    ranges += range;
  }
};

// The restrained nodes (every degree of freedom fixed) and the offered ones (the others), as
// ascending ranges. Only the nodes a restraint line names can be restrained, so the work
// follows the lines, not the node count.
std::pair<NodeSet, NodeSet> restrainedAndOffered(const AnalysisDescription& d) {
  NodeSet restrained, offered;
  if (d.dofPerNode < 1) return {restrained, offered};
  std::int64_t next = 1;  // the first node not yet placed in either set
  std::int64_t runStart = 0;
  for (const auto& [node, codes] : d.restraintCode) {
    if (node < 1 || node > d.nodeCount || d.hasFreeDof(node)) continue;
    if (node > next) {
      if (runStart > 0) restrained.add(runStart, next - 1);
      runStart = node;
      offered.add(next, node - 1);
    } else if (runStart == 0) {
      runStart = node;
    }
    next = std::int64_t{node} + 1;
  }
  if (runStart > 0) restrained.add(runStart, next - 1);
  offered.add(next, d.nodeCount);
  return {restrained, offered};
}

void writeNodeSet(std::string_view label, const NodeSet& set, std::ostream& out) {
  out << label << std::to_string(set.count);
  if (set.count > 0) {
    out << " (" << set.ranges;
    if (set.unlisted > 0) out << ", … and " << set.unlisted << " more";
    out << ')';
  }
  out << '\n';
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
// An array of groups 2 and 3: one row per node, zeros for the nodes no line names. Written
// row by row, so a large model needs no more memory than its lines.
template <typename T>
void writeJsonRows(const NodeRows<T>& rows, const AnalysisDescription& d, std::ostream& out) {
  if (d.nodeCount < 1 || d.dofPerNode < 1) {
    out << "[]";
    return;
  }
  const auto columns = static_cast<std::size_t>(d.dofPerNode);
  const std::array<T, kMaxDofPerNode> zeros{};
  const std::string zeroRow = jsonValue(std::span<const T>(zeros.data(), columns));
  out << '[';
  for (std::int64_t node = 1; node <= d.nodeCount; ++node) {
    out << (node == 1 ? "\n    " : ",\n    ");
    const auto row = rows.find(static_cast<std::int32_t>(node));
    out << (row == rows.end() ? zeroRow : jsonValue(std::span<const T>(row->second.data(), columns)));
  }
  out << "\n  ]";
}

}  // namespace

void writeInfoSummary(const std::string& workDirectory, const AnalysisDescription& description,
                      const std::vector<ResultsFileExtent>& results, std::ostream& out) {
  const auto& d = description;
  out << "Work directory: " << workDirectory << '\n'
      << "Nodes: " << integerText(d.nodeCount) << '\n'
      << "Degrees of freedom per node: " << integerText(d.dofPerNode) << '\n'
      << "DT: " << readableText(d.DT) << '\n'
      << "TT: " << readableText(d.TT) << '\n'
      << "Steps: " << std::to_string(std::int64_t{d.stepCount} - 1) << " (stepCount "
      << integerText(d.stepCount) << ")\n";
  const auto [restrained, offered] = restrainedAndOffered(d);
  writeNodeSet("Restrained nodes: ", restrained, out);
  writeNodeSet("Nodes offered for selection: ", offered, out);
  out << "Language: " << (romanianFlag(d.languageText) ? "Romanian" : "English") << '\n';
  for (const ResultsFileExtent& file : results) {
    out << "Results: " << file.summary() << (file.complete() ? "" : ": an extraction would fail") << '\n';
  }
}

void writeInfoJson(const AnalysisDescription& description, const std::vector<ResultsFileExtent>& results,
                   std::ostream& out) {
  const auto& d = description;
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
  out << ",\n  \"resultsFiles\": [";
  separator = "\n    ";
  for (const ResultsFileExtent& file : results) {
    const nlohmann::ordered_json entry = {
        {"file", file.name},           {"present", file.present},       {"problem", file.problem},
        {"size", file.size},           {"stepBytes", file.stepBytes},   {"stepsHeld", file.stepsHeld},
        {"stepsExpected", file.stepsExpected}, {"complete", file.complete()}, {"summary", file.summary()}};
    out << separator << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    separator = ",\n    ";
  }
  out << "\n  ]\n}\n";
}

int runInfoCommand(FileReader& files, const std::string& workDirectory, bool json, std::ostream& out) {
  const AnalysisDescription description = readAnalysisDescription(files, workDirectory);
  // Judged against the steps an extraction of the whole analysis reads.
  const std::vector<ResultsFileExtent> results =
      measureResultsFiles(files, workDirectory, description, firstWindow(description).stepsToHold());
  if (json) {
    writeInfoJson(description, results, out);
  } else {
    writeInfoSummary(workDirectory, description, results, out);
  }
  return 0;
}

Subcommand addInfoCommand(CLI::App& app) {
  struct Options {
    std::string workDirectory;
    bool json = false;
  };
  auto options = std::make_shared<Options>();
  auto* command = app.add_subcommand("info", "Print what the analysis description of a work directory holds.");
  command->add_option("WORKDIR", options->workDirectory, "work directory holding comdin.dat")->required();
  command->add_flag("--json", options->json, "every field of the description as JSON");
  return {command, [options](Machine& machine) {
            return runInfoCommand(machine.files, options->workDirectory, options->json, machine.out);
          }};
}

}  // namespace qtv
