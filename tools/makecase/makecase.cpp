// qtv-makecase: writes a sample work directory holding the response of a shear building to a
// deterministic earthquake, in the formats of the analysis (comdin.dat, u01.unf, u2.unf).
#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <stdexcept>
#include <string>

#include "case_plan.h"
#include "comdin_text.h"
#include "platform/program_end.h"
#include "sample_case.h"
#include "solver_stand_in.h"

// Exit status is 0 on success or when CLI11 ends parsing with status 0, as for --help. It is 2 for
// other parse errors and for UsageError, and 1 for FatalError.
int main(int argc, char** argv) {
  qtv::CaseOptions options;
  std::string out;
  std::string outOption;
  // Copied into options only when --base-nodes was actually given, so otherwise the CaseOptions
  // default for baseNodeCount stays in place.
  std::int32_t baseNodes = 0;

  CLI::App app{
      "Writes a sample work directory (comdin.dat, u01.unf, u2.unf): the time-history response\n"
      "of one or more shear-building columns, each standing on a fully restrained base node,\n"
      "to a deterministic ground motion in X, Y and (with 3 dof) vertical Z, integrated with\n"
      "Newmark's average-acceleration method. Results are written step by step, so memory\n"
      "does not grow with the duration."};
  app.add_option("folder", out, "Target folder (created if missing)");
  app.add_option("--out", outOption, "Target folder, instead of the positional one");
  app.add_option("--nodes", options.nodeCount, "Number of nodes, base nodes included")
      ->capture_default_str();
  app.add_option("--dof", options.dofPerNode,
                 "Degrees of freedom per node: 1 (x), 2 (x y), 3 (x y z)")
      ->capture_default_str();
  app.add_option("--dt", options.dt, "Time step DT in seconds")->capture_default_str();
  app.add_option("--duration", options.duration, "Length of the response in seconds")
      ->capture_default_str();
  app.add_option("--language", options.language, "Language flag of the description: E or R")
      ->capture_default_str();
  auto* baseOption =
      app.add_option("--base-nodes", baseNodes,
                     "Restrained base nodes, one per column (default: columns of up to 6 nodes)");

  // Filled partly by CLI11 options and partly after parsing, from --pause-at, --restart-at and
  // --event.
  qtv::SolverPace pace;
  std::string pauseText;
  auto* followOption = app.add_option(
      "--follow-rate", pace.stepsPerSecond,
      "Write the results over time as a running solver does, at this many steps per second\n"
      "(comdin.dat first and whole, then the results files grow)");
  // A positive rate keeps the later divisions by stepsPerSecond, which give each step's due time,
  // away from zero.
  followOption->check(CLI::PositiveNumber);
  app.add_option("--chunk", pace.chunkBytes,
                 "With --follow-rate: bytes of each write to a results file, so a write may end\n"
                 "within a record (default: each step in one write)")
      ->check(CLI::PositiveNumber)
      ->needs(followOption);
  app.add_option("--pause-at", pauseText,
                 "With --follow-rate: STEP:SECONDS, write nothing for SECONDS before step STEP")
      ->needs(followOption);
  std::optional<std::int64_t> restartStep;
  app.add_option("--restart-at", restartStep,
                 "With --follow-rate: on reaching step STEP, truncate the results files and start\n"
                 "the analysis again from step 0 (once)")
      ->check(CLI::NonNegativeNumber)
      ->needs(followOption);
  std::string eventText;
  app.add_option("--event", eventText,
                 "With --follow-rate: STEP:WHAT, on reaching step STEP do WHAT (once), one of\n" +
                     qtv::solverEventNames() +
                     "; a swap brings in a model of 3 more nodes")
      ->needs(followOption);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help text or the parse error and returns the status that CLI11 chose;
    // any nonzero status is reported as 2.
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }

  try {
    // This is true when both the positional folder and --out are given, or when neither is.
    if (out.empty() == outOption.empty())
      throw qtv::UsageError("give the target folder once, either as an argument or with --out");
    const std::string folder = out.empty() ? outOption : out;
    if (baseOption->count() > 0) options.baseNodeCount = baseNodes;
    const qtv::CasePlan plan = qtv::planCase(options);
    // --pause-at must be exactly STEP:SECONDS. For "12:1.5", colon is 2, stoll consumes 2
    // characters and stod consumes 3 (6 - 2 - 1), so both parts were used whole.
    if (!pauseText.empty()) {
      const auto colon = pauseText.find(':');
      std::size_t stepEnd = 0, secondsEnd = 0;
      try {
        if (colon == std::string::npos) throw std::invalid_argument("no colon");
        pace.pauseStep = std::stoll(pauseText.substr(0, colon), &stepEnd);
        pace.pauseSeconds = std::stod(pauseText.substr(colon + 1), &secondsEnd);
      } catch (const std::logic_error&) {
        stepEnd = 0;
      }
      // Checking stepEnd == 0 first keeps *pace.pauseStep from being read when it was never set.
      // The negated comparison also rejects a NaN count of seconds.
      if (stepEnd == 0 || stepEnd != colon || secondsEnd != pauseText.size() - colon - 1 || *pace.pauseStep < 0 ||
          !(pace.pauseSeconds >= 0)) {
        throw qtv::UsageError("--pause-at: '" + pauseText + "' is not STEP:SECONDS");
      }
    }
    // When both --restart-at and --event are given, --event is parsed afterwards and replaces this
    // restart.
    if (restartStep) pace.event = qtv::SolverEvent{*restartStep, qtv::SolverEventKind::Restart};
    if (!eventText.empty()) {
      const auto colon = eventText.find(':');
      const std::string stepText = eventText.substr(0, colon);
      // The kind is empty when there is no colon or when the name is not one in solverEventKind's
      // table. With no colon, stepText is the whole text.
      const auto kind = colon == std::string::npos ? std::nullopt : qtv::solverEventKind(eventText.substr(colon + 1));
      std::int64_t step = -1;
      // from_chars accepts no sign or spaces and reports overflow. The end check below also
      // requires the whole step text to be digits.
      const auto [end, error] = std::from_chars(stepText.data(), stepText.data() + stepText.size(), step);
      if (!kind || error != std::errc() || end != stepText.data() + stepText.size() || step < 0) {
        throw qtv::UsageError("--event: '" + eventText + "' is not STEP:WHAT");
      }
      pace.event = qtv::SolverEvent{step, *kind};
    }
    // The plan with 3 more nodes is always built, but only the swap events in writeCaseOverTime
    // use it.
    qtv::CaseOptions otherOptions = options;
    otherOptions.nodeCount += 3;
    const qtv::CasePlan other = qtv::planCase(otherOptions);
    // With --follow-rate the results are paced and may be affected by the pause and event. Without
    // it, the case is written as fast as it can be computed.
    const qtv::CaseSizes sizes = followOption->count() > 0 ? qtv::writeCaseOverTime(plan, folder, pace, &other)
                                                            : qtv::writeSampleCase(plan, folder);
    std::cout << "qtv-makecase: wrote " << folder << ": " << plan.nodeCount << " nodes ("
              << plan.columns.size() << " base), " << plan.dofPerNode << " dof, DT "
              << qtv::realText(plan.DT) << ", TT " << qtv::realText(plan.TT) << ", "
              << plan.stepCount << " steps (" << plan.storedStepCount << " stored); comdin.dat "
              << sizes.comdinBytes << " bytes, u01.unf " << sizes.u01Bytes << " bytes, u2.unf "
              << sizes.u2Bytes << " bytes\n";
    return 0;
  } catch (const qtv::UsageError& e) {
    std::cerr << "qtv-makecase: " << e.what() << "\n";
    return 2;
  } catch (const qtv::FatalError& e) {
    std::cerr << "qtv-makecase: " << e.what() << "\n";
    return 1;
  }
}
