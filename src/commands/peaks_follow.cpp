#include "commands/peaks_follow.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <sstream>
#include <utility>

#include "commands/follow_status_line.h"
#include "extraction/followed_run.h"
#include "platform/program_end.h"
#include "text/decimal_text.h"
#include "text/number_text.h"
#include "text/printable_text.h"

namespace qtv {
namespace {

// The table is redrawn as steps arrive, at most four times a second, and the status line at
// least once a second while nothing arrives.
constexpr double kRedrawNewStepsSeconds = 0.25;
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

// The wall-clock time `secondsAgo` before now, as people read it: "14:02:07".
std::string clockTimeAgo(double secondsAgo) {
  const auto then = std::chrono::system_clock::now() -
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(secondsAgo));
  const std::time_t time = std::chrono::system_clock::to_time_t(then);
  char text[16] = "?";
  if (const std::tm* local = std::localtime(&time)) std::strftime(text, sizeof text, "%H:%M:%S", local);
  return text;
}

// The table and the status line, redrawn over the ones drawn before.
class ScreenBlock {
 public:
  ScreenBlock(std::ostream& out, std::function<std::size_t()> columns) : out_(out), columns_(std::move(columns)) {}
  void draw(const std::string& text) {
    // To the start of the first row drawn before, and everything below it erased.
    if (rows_ > 0) out_ << "\x1b[" << rows_ << "F\x1b[J";
    out_ << text << std::flush;
    rows_ = rowsOf(text, columns_());
  }
  // A line written below the block stays: the next block is drawn under it.
  void leave() { rows_ = 0; }

 private:
  // The rows the lines of `text` take on a terminal `columns` characters wide, where a longer
  // line wraps onto the rows below it (0: the terminal does not tell, one row a line).
  static std::size_t rowsOf(const std::string& text, std::size_t columns) {
    std::size_t rows = 0, characters = 0;
    for (const char c : text) {
      if (c == '\n') {
        rows += columns > 0 && characters > columns ? (characters + columns - 1) / columns : 1;
        characters = 0;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // a UTF-8 sequence starts
        ++characters;
      }
    }
    return rows;
  }

  std::ostream& out_;
  std::function<std::size_t()> columns_;
  std::size_t rows_ = 0;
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
  ScreenBlock screen(out, follow.terminalColumns);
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
    std::int64_t stepsDrawn = -1;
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
        if (const auto& crossing = node.limitCheck.crossing()) {
          if (follow.terminal) drawn(status);
          errors << "qtv: " << name << ": limit exceeded: node " << crossing->node << ' '
                 << kQuantityNames[crossing->quantity] << ' ' << "xyz"[crossing->direction] << " = "
                 << readableText(crossing->value) << " at t = " << readableText(crossing->time) << " s (limit "
                 << readableText(crossing->limit) << ")\n";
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
      const double redrawAfter = status.stepsHeld != stepsDrawn ? kRedrawNewStepsSeconds : kRedrawSeconds;
      if (follow.terminal && now - lastDraw >= redrawAfter) {
        drawn(status);
        lastDraw = now;
        stepsDrawn = status.stepsHeld;
      }
      if (follow.stallSeconds && status.secondsSinceArrival >= *follow.stallSeconds) {
        errors << "qtv: " << name << ": stalled: nothing arrived for "
               << static_cast<std::int64_t>(status.secondsSinceArrival) << " s, since "
               << clockTimeAgo(status.secondsSinceArrival) << " (step " << status.stepsHeld << " of "
               << status.stepCount << ")\n";
        return 1;
      }
      // Steps that came too soon after a drawing are drawn once they may be, though nothing
      // more arrives.
      auto wait = kLookAtLeastEvery;
      if (follow.terminal && status.stepsHeld != stepsDrawn) {
        const auto due = std::chrono::duration<double>(lastDraw + kRedrawNewStepsSeconds - now);
        wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(due), std::chrono::milliseconds(1), wait);
      }
      notifier.waitForChange(wait);
    }
  }
}

}  // namespace qtv
