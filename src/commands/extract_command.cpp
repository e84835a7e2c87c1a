/*
 * Runs `qtv extract`: the options become the same raw choice the dialog builds, checkChoice
 * decides on it, and produceHistoryFiles writes the files. runExtract checks --out, reads the
 * description through chooseRunParameters, may draw a progress line on the error stream beside a
 * console that erases it before each line, and ends with a timing summary there. A refusal without
 * a caption becomes a UsageError; one with a caption is written to the error stream and ends with
 * ProgramEnd 2. addExtractCommand binds the options, which each run copies and completes from the
 * machine.
 */
#include "commands/extract_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <variant>

#include "commands/progress_line.h"
#include "commands/selection_options.h"
#include "commands/run.h"
#include "input/work_directory.h"
#include "platform/program_end.h"
#include "platform/system_path.h"
#include "text/printable_text.h"

namespace qtv {

namespace {

// The progress line and the console may share a terminal: the progress line is taken away
// before a console line is written, and drawn again by the next progress.
class ConsoleBesideProgress : public Console {
 public:
  // Holds references only, so the wrapped console and progress line must outlive it.
  ConsoleBesideProgress(Console& console, ProgressLine& progress) : console_(console), progress_(progress) {}
  void writeLine(std::string_view text) override {
    // Erasing first keeps the console line from being written into a half-drawn progress line; the
    // next progress update draws it again.
    progress_.erase();
    console_.writeLine(text);
  }
  void writePrompt(std::string_view text) override {
    progress_.erase();
    console_.writePrompt(text);
  }
  // Reading and waiting write nothing, so they pass straight through and leave the progress line
  // as it is.
  std::optional<std::string> readLine() override { return console_.readLine(); }
  void waitForKey() override { console_.waitForKey(); }

 private:
  Console& console_;
  ProgressLine& progress_;
};

// "qtv extract: 24 files written, 1200024 lines, 38400768 bytes, 0.61 s"
std::string summaryLine(const ExtractionSummary& summary, double seconds) {
  // to_chars writes no terminating zero, so the text is taken up to the returned end pointer; with
  // precision 2, 0.614 seconds gives "0.61".
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed, 2).ptr;
  return "qtv extract: " + std::to_string(summary.files) + " files written, " + std::to_string(summary.lines) +
         " lines, " + std::to_string(summary.bytes) + " bytes, " + std::string(text.data(), end) + " s";
}

// The options as the user's raw choice, each number text to be read strictly.
RawChoice commandLineChoice(const ExtractOptions& options) {
  // Only the options the user gave overwrite the raw choice's defaults.
  RawChoice raw;
  raw.nodes = options.nodes;
  if (options.start) raw.start = *options.start;
  if (options.end) raw.end = *options.end;
  if (options.every) raw.frequency = *options.every;
  if (options.quantities) raw.quantities = *options.quantities;
  if (options.directions) raw.directions = *options.directions;
  // Strict reading makes checkChoice refuse texts the dialog's box would quietly take, such as
  // "2,5" or "0.2s".
  raw.reading = NumberReading::Strict;
  // A csv format overrides whatever use the options carry.
  raw.use = options.csv ? ChoiceUse::Csv : options.use;
  return raw;
}

// The option each part of a choice comes from.
std::string_view optionOf(ChoiceField field) {
  // Every ChoiceField has a case; the empty return after the switch is reached only by a value
  // outside the enumerators.
  switch (field) {
    case ChoiceField::Nodes: return "--nodes";
    case ChoiceField::Start: return "--start";
    case ChoiceField::End: return "--end";
    case ChoiceField::Frequency: return "--every";
    case ChoiceField::Quantities: return "--quantities";
    case ChoiceField::Directions: return "--directions";
    // A window refusal concerns both bounds, so both options are named.
    case ChoiceField::Window: return "--start, --end";
    case ChoiceField::Format: return "--format csv";
  }
  return "";
}

}  // namespace

// Builds the line in two ways: a refusal without a caption already reads as one reason after the
// option; a captioned one is flattened first.
std::string refusalLine(const Refusal& refusal) {
  const std::string option(optionOf(refusal.field));
  if (refusal.caption.empty()) return option + ": " + refusal.text;
  // What the dialog would refuse in its message box, on one line.
  std::string text = refusal.text.substr(std::min(refusal.text.find_first_not_of(' '), refusal.text.size()));
  // Each line break becomes one blank, so the whole message stays on the single "qtv: " line.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return option + ": " + text;
}

// parameters goes to readDescriptionForRun and is then overwritten by checkOptions' outcome, so
// nothing the read left in it survives.
AnalysisDescription chooseRunParameters(const ExtractOptions& options, RunParameters& parameters, Console& console,
                                        FileSystem& files, std::ostream& errors) {
  // Checking the required files first makes a wrong folder a usage error naming it, not a read
  // failure.
  if (!requiredFilesExist(files, options.workDirectory)) {
    throw UsageError(notAWorkDirectoryText(options.workDirectory));
  }
  AnalysisDescription description = readDescriptionForRun(files, options.workDirectory, parameters, options.resultsGrowing);
  parameters = checkOptions(options, description, console, errors);
  return description;
}

RunParameters checkOptions(const ExtractOptions& options, const AnalysisDescription& description, Console& console,
                           std::ostream& errors) {
  const ChoiceCheck checked = checkChoice(description, commandLineChoice(options));
  // Notices are written even when the choice is then refused.
  for (const std::string& notice : checked.notices) console.writeLine(notice);
  if (const auto* refusal = std::get_if<Refusal>(&checked.outcome)) {
    // A refusal without a caption is reported as a usage error with the --help hint; a captioned
    // one is what the dialog would show in a message box.
    if (refusal->caption.empty()) throw UsageError(refusalLine(*refusal));
    // Nobody is there to retry what the dialog would refuse in its message box.
    errors << "qtv: " << refusalLine(*refusal) << '\n';
    throw ProgramEnd{2};
  }
  return std::get<RunParameters>(checked.outcome);
}

int runExtract(const ExtractOptions& options, Console& console, FileSystem& files, std::ostream& errors) {
  // Timed from the very start, so the summary's seconds include reading the description and
  // checking the choice.
  const auto start = std::chrono::steady_clock::now();
  // A folder that is not a work directory is reported before a wrong --out.
  if (options.out && requiredFilesExist(files, options.workDirectory) && !files.isDirectory(*options.out)) {
    // printableText escapes the whole message, so control bytes in the typed path are shown
    // escaped.
    throw UsageError(printableText("--out: '" + *options.out + "' is not a folder"));
  }
  RunParameters parameters;
  const AnalysisDescription description = chooseRunParameters(options, parameters, console, files, errors);
  // Not reached when production throws, so a failed run writes no summary line.
  auto reportSummary = [&](const ExtractionSummary& summary) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    errors << summaryLine(summary, elapsed.count()) << '\n';
    return 0;
  };
  // Called only when set, with the selected node count of the checked parameters, before any file
  // is written.
  if (options.announceNodes) options.announceNodes(static_cast<std::size_t>(parameters.selectedCount));
  // value_or gives an empty folder text when --out was not given; the console lines of each node
  // and file stay on unless --quiet.
  ProductionSettings settings{options.out.value_or(""), !options.quiet, options.budget};
  settings.format = options.csv ? FileFormat::Csv : FileFormat::History;
  // Both stay empty without a terminal, so production then writes straight to the given console
  // and no progress is drawn.
  std::optional<ProgressLine> progress;
  std::optional<ConsoleBesideProgress> consoleBesideProgress;
  if (options.progressLine) {
    // steady_clock's epoch is unspecified, so only differences between these readings carry
    // meaning.
    progress.emplace(errors, [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
    // Points into the optional, which lives until runExtract returns, past the production call.
    settings.progress = &*progress;
    consoleBesideProgress.emplace(console, *progress);
  }
  const ExtractionSummary summary =
      produceHistoryFiles(files, options.workDirectory, description, parameters,
                          consoleBesideProgress ? *consoleBesideProgress : console, settings);
  // Reset before the summary goes to the same stream, so the progress line is finished with first.
  progress.reset();
  return reportSummary(summary);
}

Subcommand addExtractCommand(CLI::App& app) {
  // Shared because CLI11 keeps references to these fields while parsing, and the run lambda, which
  // outlives this function, copies them.
  auto options = std::make_shared<ExtractOptions>();
  auto* command = app.add_subcommand(
      "extract", "Write history files without any window; the options make the dialog's choices.");
  command->add_option("WORKDIR", options->workDirectory, "work directory holding comdin.dat, u01.unf and u2.unf")
      ->required()
      ->transform(systemPath);
  addSelectionOptions(*command, *options);
  command->add_flag("--quiet", options->quiet, "leave out the console lines of each node and file");
  command->add_option("--out", options->out, "write the history files into this folder (default WORKDIR)")
      ->transform(systemPath);
  command
      ->add_option_function<std::string>(
          "--format",
          [options](const std::string& format) {
            // Compares case-insensitively with the lowercase literal, so "CSV" sets csv and
            // "history" clears it; the size test keeps out "csvx".
            options->csv = format.size() == 3 && std::equal(format.begin(), format.end(), "csv", [](char a, char b) {
                             return std::tolower(static_cast<unsigned char>(a)) == b;
                           });
          },
          "history (the .dep/.vit/.faz/.acc files, the default) or csv (one <node>.csv per node)")
      ->check(CLI::IsMember({"history", "csv"}, CLI::ignore_case));
  command->footer(
      "Examples:\n"
      "  qtv extract work --nodes 2-6 --quantities d,v,a,p --directions x,y\n"
      "  qtv extract work --nodes all --start 2.5 --end 7.5 --every 5 --directions x\n"
      "  qtv extract work --nodes 8,12 --quantities acceleration --directions z\n"
      "History files <node><direction>.dep/.vit/.faz/.acc are written into the work directory.\n"
      "Exit status: 0 done, 1 a file could not be read or written, 2 a usage error or a choice the\n"
      "dialog would refuse.");
  // Each run copies the parsed options and adds what only the machine knows, leaving the stored
  // options as parsed.
  return {command, [options](Machine& machine) {
            ExtractOptions run = *options;
            // The progress line is drawn only when standard error, where the summary also goes, is
            // a terminal.
            run.progressLine = machine.standardErrorIsTerminal;
            run.announceNodes = machine.announceNodes;
            run.budget.openFiles = machine.outputFileLimit;
            return runExtract(run, machine.console, machine.files, machine.errors);
          }};
}

}  // namespace qtv
