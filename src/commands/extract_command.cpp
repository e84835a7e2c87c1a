#include "commands/extract_command.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <span>
#include <set>
#include <vector>

#include "dialog/dialog_template.h"
#include "dialog/parameter_validation.h"
#include "commands/progress_line.h"
#include "commands/run.h"
#include "input/work_directory.h"
#include "extraction/step_window.h"
#include "platform/program_end.h"
#include "text/decimal_text.h"
#include "text/number_text.h"
#include "text/printable_text.h"

namespace qtv {

namespace {

// The option behind each choice the dialog can refuse, known by the refusal's text.
constexpr std::pair<std::string_view, std::string_view> kRefusedOptions[] = {
    {"tStart", "--start"}, {"Step Frequency", "--every"}, {"No Node", "--nodes"}};

// The folder is given: no file-open box is ever shown.
class NoFileOpenBox : public FileOpenBox {
 public:
  std::optional<std::string> choose(const FileOpenRequest&) override { return std::nullopt; }
};

// Nobody is there to answer a Retry/Cancel box: its text goes to standard error, after the
// option it refuses, and the run ends without writing any file.
class RefusingMessageBox : public MessageBox {
 public:
  explicit RefusingMessageBox(std::ostream& errors) : errors_(errors) {}
  MessageBoxAnswer show(std::string_view text, std::string_view) override {
    errors_ << "qtv: ";
    for (const auto& [words, option] : kRefusedOptions) {
      if (text.find(words) != std::string_view::npos) errors_ << option << ": ";
    }
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    for (char c : text) errors_ << (c == '\n' ? ' ' : c);
    errors_ << '\n';
    throw ProgramEnd{2};
  }

 private:
  std::ostream& errors_;
};

// The progress line and the console may share a terminal: the progress line is taken away
// before a console line is written, and drawn again by the next progress.
class ConsoleBesideProgress : public Console {
 public:
  ConsoleBesideProgress(Console& console, ProgressLine& progress) : console_(console), progress_(progress) {}
  void writeLine(std::string_view text) override {
    progress_.erase();
    console_.writeLine(text);
  }
  void writePrompt(std::string_view text) override {
    progress_.erase();
    console_.writePrompt(text);
  }
  std::optional<std::string> readLine() override { return console_.readLine(); }
  void waitForKey() override { console_.waitForKey(); }

 private:
  Console& console_;
  ProgressLine& progress_;
};

// "qtv extract: 24 files written, 1200024 lines, 38400768 bytes, 0.61 s"
std::string summaryLine(const ExtractionSummary& summary, double seconds) {
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed, 2).ptr;
  return "qtv extract: " + std::to_string(summary.files) + " files written, " + std::to_string(summary.lines) +
         " lines, " + std::to_string(summary.bytes) + " bytes, " + std::string(text.data(), end) + " s";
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

struct Choice {
  std::string_view longName;
  std::string_view shortName;
  int controlId;
};

// The check boxes the user ticks for a list of names; the others are cleared.
std::vector<UserAction> checkBoxActions(std::string_view option, const std::string& list,
                                        std::span<const Choice> choices) {
  std::set<int> wanted;
  for (const auto& name : splitList(list)) {
    const auto choice = std::find_if(choices.begin(), choices.end(), [&](const Choice& c) {
      return name == c.longName || name == c.shortName;
    });
    if (choice == choices.end()) {
      throw UsageError(printableText(std::string(option) + ": unknown name '" + name + "' in '" + list + "'"));
    }
    wanted.insert(choice->controlId);
  }
  std::vector<UserAction> actions;
  for (const auto& choice : choices) actions.push_back(user::Check{choice.controlId, wanted.contains(choice.controlId)});
  return actions;
}

constexpr Choice kQuantities[] = {{"displacement", "d", IDC_DISPLACEMENT},
                                  {"velocity", "v", IDC_VELOCITY},
                                  {"acceleration", "a", IDC_ACCELERATION},
                                  {"phase", "p", IDC_PHASE_PLANE}};
constexpr Choice kDirections[] = {{"x", "x", IDC_DOF_X}, {"y", "y", IDC_DOF_Y}, {"z", "z", IDC_DOF_Z}};

// A number option's text is typed into its box only when it is, as a whole, a number of the
// option's kind: the box would read "2,5" as 2.5, "abc" as 0 and "2.5s" as 2.5 without a word.
void requireNumber(std::string_view option, const std::optional<std::string>& text, bool integer) {
  if (!text || (integer ? isWholeInteger(*text) : isWholeDecimal(*text))) return;
  throw UsageError(printableText(std::string(option) + ": '" + *text + "' is not " +
                                 (integer ? "a whole number" : "a number")));
}

DialogScript userActions(const ExtractOptions& options, const AnalysisDescription& description) {
  requireNumber("--start", options.start, false);
  requireNumber("--end", options.end, false);
  requireNumber("--every", options.every, true);
  DialogScript script;
  if (options.start) script.push_back(user::ReplaceText{IDC_START_TIME, *options.start});
  if (options.end) script.push_back(user::ReplaceText{IDC_END_TIME, *options.end});
  if (options.every) script.push_back(user::ReplaceText{IDC_STEP_FREQUENCY, *options.every});
  if (options.quantities) {
    for (auto& action : checkBoxActions("--quantities", *options.quantities, kQuantities)) script.push_back(action);
  }
  if (options.directions) {
    // The dialog offers as many directions as the model has degrees of freedom per node.
    const auto offered = static_cast<std::size_t>(std::clamp(description.dofPerNode, 1, 3));
    const auto names = splitList(*options.directions);
    constexpr std::string_view kCounts[] = {"one", "two", "three"};
    for (std::size_t d = offered; d < std::size(kDirections); ++d) {
      if (std::find(names.begin(), names.end(), kDirections[d].longName) == names.end()) continue;
      throw UsageError("--directions: " + std::string(kDirections[d].longName) + " needs " + std::string(kCounts[d]) +
                       " degrees of freedom per node; this model has " + std::to_string(description.dofPerNode));
    }
    const auto directions = std::span<const Choice>(kDirections).first(offered);
    for (auto& action : checkBoxActions("--directions", *options.directions, directions)) script.push_back(action);
  }
  script.push_back(user::TypeSelection{IDC_NODES, options.nodes});
  script.push_back(user::PressOk{});
  return script;
}

}  // namespace

AnalysisDescription chooseRunParameters(const ExtractOptions& options, RunParameters& parameters, Console& console,
                                        FileSystem& files, std::ostream& errors) {
  if (!requiredFilesExist(files, options.workDirectory)) {
    throw UsageError(notAWorkDirectoryText(options.workDirectory));
  }
  AnalysisDescription description = readDescriptionForRun(files, options.workDirectory, parameters, options.resultsGrowing);
  const std::unique_ptr<DialogFacility> dialog = options.playUser(userActions(options, description));
  NoFileOpenBox noFileBox;
  RefusingMessageBox messageBox(errors);
  Platform platform{console, noFileBox, messageBox, *dialog, files};
  try {
    obtainRunParameters(platform, description, parameters);
  } catch (const UsageError& error) {
    throw UsageError(std::string("--nodes: ") + error.what());  // only the node text can be refused here
  }
  // A window without a step would make empty histories that look like a run's.
  const StepWindow window(parameters.tStart, parameters.tEnd, description.DT, parameters.stepFrequency);
  if (window.isEmpty()) {
    throw UsageError("--start, --end: the window from " + readableText(parameters.tStart) + " to " +
                     readableText(parameters.tEnd) + " holds no step");
  }
  return description;
}

int runExtract(const ExtractOptions& options, Console& console, FileSystem& files, std::ostream& errors) {
  const auto start = std::chrono::steady_clock::now();
  // A folder that is not a work directory is reported before a wrong --out.
  if (options.out && requiredFilesExist(files, options.workDirectory) && !files.isDirectory(*options.out)) {
    throw UsageError(printableText("--out: '" + *options.out + "' is not a folder"));
  }
  RunParameters parameters;
  const AnalysisDescription description = chooseRunParameters(options, parameters, console, files, errors);
  auto reportSummary = [&](const ExtractionSummary& summary) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    errors << summaryLine(summary, elapsed.count()) << '\n';
    return 0;
  };
  if (options.csv && parameters.wantPhasePlane) {
    throw UsageError("--format csv: the phase plane is the d and v columns of the file; choose d,v");
  }

  if (options.announceNodes) options.announceNodes(static_cast<std::size_t>(parameters.selectedCount));
  ProductionSettings settings{options.out.value_or(""), !options.quiet, options.budget};
  settings.format = options.csv ? FileFormat::Csv : FileFormat::History;
  std::optional<ProgressLine> progress;
  std::optional<ConsoleBesideProgress> consoleBesideProgress;
  if (options.progressLine) {
    progress.emplace(errors, [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
    settings.progress = &*progress;
    consoleBesideProgress.emplace(console, *progress);
  }
  const ExtractionSummary summary =
      produceHistoryFiles(files, options.workDirectory, description, parameters,
                          consoleBesideProgress ? *consoleBesideProgress : console, settings);
  progress.reset();
  return reportSummary(summary);
}

}  // namespace qtv
