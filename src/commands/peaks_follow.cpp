#include "commands/peaks_follow.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>
#include <sstream>

#include "extraction/follow_status_line.h"
#include "extraction/followed_run.h"
#include "platform/program_end.h"
#include "text/decimal_text.h"
#include "text/number_text.h"
#include "text/printable_text.h"

namespace qtv {
namespace {

constexpr double kRedrawSeconds = 1.0;
constexpr auto kLookAtLeastEvery = std::chrono::milliseconds(1000);
constexpr const char* kQuantityNames[] = {"displacement", "velocity", "acceleration"};

// A node's sinks while following: its peaks and its limits, fed the same steps.
struct FollowedNode final : NodeSink {
  FollowedNode(std::int32_t node, const QuantityLimits& limits, const std::vector<std::size_t>& directions)
      : peaks(node), limitCheck(node, limits, directions) {}
  void takeStep(const NodeStep& step) override {
    peaks.takeStep(step);
    limitCheck.takeStep(step);
  }
  NodePeaks peaks;
  LimitCheck limitCheck;
};

// The table and the status line, redrawn over the ones drawn before.
class ScreenBlock {
 public:
  explicit ScreenBlock(std::ostream& out) : out_(out) {}
  void draw(const std::string& text) {
    // To the start of the first line drawn before, and everything below it erased.
    if (lines_ > 0) out_ << "\x1b[" << lines_ << "F\x1b[J";
    out_ << text << std::flush;
    lines_ = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  // A line written below the block stays: the next block is drawn under it.
  void leave() { lines_ = 0; }

 private:
  std::ostream& out_;
  std::size_t lines_ = 0;
};

}  // namespace

QuantityLimits parseLimits(const std::string& text) {
  QuantityLimits limits;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    const auto trimmed = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    const auto equals = item.find('=');
    const std::string name = trimmed(item.substr(0, equals));
    int quantity = -1;
    for (int q = 0; q < 3; ++q) {
      if (name == std::string(1, "dva"[q]) || name == kQuantityNames[q]) quantity = q;
    }
    if (equals == std::string::npos || quantity < 0) {
      throw UsageError(printableText("--limit: '" + item + "' is not d=, v= or a= with a bound"));
    }
    const std::string bound = trimmed(item.substr(equals + 1));
    std::string digits = bound;
    if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
    for (char& c : digits) c = c == 'd' ? 'e' : c;
    float value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (!isWholeDecimal(bound) || error != std::errc() || end != digits.data() + digits.size() || !(value > 0) ||
        !std::isfinite(value)) {
      throw UsageError(printableText("--limit: '" + bound + "' is not a positive number"));
    }
    limits[static_cast<std::size_t>(quantity)] = value;
  }
  if (text.empty() || text.back() == ',') throw UsageError("--limit: an empty item");
  return limits;
}

int runPeaksFollow(const PeaksOptions& options, const FollowOptions& follow, Console& notices, FileSystem& files,
                   ChangeNotifier& notifier, const std::function<double()>& seconds, std::ostream& out,
                   std::ostream& errors) {
  if (options.workDirectories.size() != 1) {
    throw UsageError("--follow: one work directory at a time (" + std::to_string(options.workDirectories.size()) +
                     " given)");
  }
  const std::string& workDirectory = options.workDirectories.front();
  const std::string name = printableText(workDirectory);
  ScreenBlock screen(out);
  std::string note;  // the last restart, shown in the status line
  std::vector<StaleFile> staleFiles;
  for (;;) {  // each start of the analysis
    ExtractOptions selection = options.selection;
    selection.workDirectory = workDirectory;
    selection.resultsGrowing = true;
    RunParameters parameters;
    const AnalysisDescription description = chooseRunParameters(selection, parameters, notices, files, errors);
    if (parameters.wantPhasePlane) {
      throw UsageError("--quantities: the phase plane has no peaks of its own; choose d, v or a");
    }
    const ExtractionPlan plan(description, parameters);
    constexpr Quantity kLimited[] = {Quantity::Displacement, Quantity::Velocity, Quantity::Acceleration};
    for (std::size_t q = 0; q < 3; ++q) {
      if (follow.limits[q] && !plan.wants(kLimited[q])) {
        throw UsageError(std::string("--limit: ") + kQuantityNames[q] + " is not among the chosen quantities");
      }
    }
    std::deque<FollowedNode> nodes;
    std::vector<ChosenNode> chosen;
    for (const std::int32_t node : plan.nodes) chosen.push_back({node, &nodes.emplace_back(node, follow.limits, plan.directions)});
    FollowedRun run(files, workDirectory, plan, description.stepCount, description.DT, chosen, seconds, staleFiles);

    const auto rows = [&] {
      std::vector<PeakRow> all;
      for (const FollowedNode& node : nodes) appendPeakRows(workDirectory, plan, node.peaks, all);
      return all;
    };
    const auto drawn = [&](const FollowStatus& status) {
      std::ostringstream text;
      writePeakTable(rows(), false, text);
      text << followStatusText(status, note) << '\n';
      screen.draw(text.str());
    };
    double lastDraw = -kRedrawSeconds;
    for (;;) {
      const FollowStatus status = run.update();
      if (!status.restart.empty()) {
        errors << "qtv: " << name << ": restarted: " << status.restart << '\n';
        note = "restarted: " + status.restart;
        staleFiles = status.staleFiles;
        screen.leave();
        break;
      }
      for (const FollowedNode& node : nodes) {
        if (const auto crossing = node.limitCheck.crossing()) {
          if (follow.terminal) drawn(status);
          errors << "qtv: " << name << ": limit exceeded: " << limitExceededText(*crossing) << '\n';
          return 3;
        }
      }
      const double now = seconds();
      if (status.complete) {
        if (follow.terminal) {
          drawn(status);
        } else {
          writePeaks(rows(), options.format, false, out);
        }
        return 0;
      }
      if (follow.terminal && now - lastDraw >= kRedrawSeconds) {
        drawn(status);
        lastDraw = now;
      }
      if (follow.stallSeconds && status.secondsSinceArrival >= *follow.stallSeconds) {
        errors << "qtv: " << name << ": stalled: nothing arrived for "
               << static_cast<std::int64_t>(status.secondsSinceArrival) << " s, since "
               << clockTimeAgo(status.secondsSinceArrival) << " (step " << status.stepsHeld << " of "
               << status.stepCount << ")\n";
        return 1;
      }
      notifier.waitForChange(kLookAtLeastEvery);
    }
  }
}

}  // namespace qtv
