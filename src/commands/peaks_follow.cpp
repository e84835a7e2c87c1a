#include "commands/peaks_follow.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>
#include <sstream>
#include <utility>
#include <vector>

#include "extraction/follow_status_line.h"
#include "commands/output_width.h"
#include "extraction/follower.h"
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

// A node's sinks while following: its peaks and its limits, fed the same steps.
struct FollowedNode final : NodeSink {
  FollowedNode(std::int32_t node, const QuantityLimits& limits, const std::vector<std::size_t>& directions, float DT)
      : peaks(node), limitCheck(node, limits, directions, DT) {}
  void takeStep(const NodeStep& step) override {
    peaks.takeStep(step);
    limitCheck.takeStep(step);
  }
  NodePeaks peaks;
  LimitCheck limitCheck;
};

// The table and the status line, redrawn over the ones drawn before. The cursor can go back
// up only over the rows the screen shows: while the run grows, a table taller than the screen
// is cut to fit, with a line that says so; the last drawing is whole.
class ScreenBlock {
 public:
  ScreenBlock(std::ostream& out, std::function<TerminalSize()> size) : out_(out), size_(std::move(size)) {}
  void draw(const std::string& table, const std::string& statusLine, bool last) {
    const TerminalSize size = size_();
    std::vector<std::string> lines;
    std::istringstream tableLines(table);
    for (std::string line; std::getline(tableLines, line);) lines.push_back(line);
    std::size_t rows = rowsOf(statusLine, size.columns);
    std::size_t shown = 0;
    for (; shown < lines.size(); ++shown) {
      const std::size_t more = rowsOf(lines[shown], size.columns);
      // Room is kept for the line that tells of the rows left out.
      const bool fits = last || size.rows == 0 || rows + more + (shown + 1 < lines.size() ? 1 : 0) < size.rows;
      if (!fits) break;
      rows += more;
    }
    std::vector<std::string> drawn(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(shown));
    if (shown < lines.size()) {
      drawn.push_back("... " + std::to_string(lines.size() - shown) + " more rows, shown once the run is complete");
      rows += rowsOf(drawn.back(), size.columns);
    }
    drawn.push_back(statusLine);
    // Up to the first row drawn before and to its start; each line is written over the old
    // one, the rest of its last row erased, and the rows below the new block erased at the
    // end. (Erasing the whole block at once from the screen's top corner would make some
    // terminals keep the old block in their history.)
    if (rows_ > 0) out_ << "\x1b[" << rows_ << "A\r";
    for (const std::string& line : drawn) {
      out_ << line;
      // A line that fills its last row leaves the cursor on that row's last character, which
      // an erase would take.
      const std::size_t length = characters(line);
      if (size.columns == 0 || length == 0 || length % size.columns != 0) out_ << "\x1b[K";
      out_ << '\n';
    }
    out_ << "\x1b[J" << std::flush;
    rows_ = rows;
  }
  // A line written below the block stays: the next block is drawn under it.
  void leave() { rows_ = 0; }

 private:
  // The rows a line takes on a terminal `columns` characters wide, where a longer line wraps
  // onto the rows below it (0: the terminal does not tell, one row).
  static std::size_t rowsOf(const std::string& line, std::size_t columns) {
    const std::size_t shown = characters(line);
    return columns > 0 && shown > columns ? (shown + columns - 1) / columns : 1;
  }
  // The characters of a UTF-8 line: the bytes that start a sequence.
  static std::size_t characters(const std::string& line) {
    return static_cast<std::size_t>(
        std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }

  std::ostream& out_;
  std::function<TerminalSize()> size_;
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
      if (name == std::string(1, "dva"[q]) || name == kLimitedQuantityNames[q]) quantity = q;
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

double parseStallSeconds(const std::string& text) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || !(seconds > 0)) {
    throw UsageError(printableText("--stall: '" + text + "' is not a number of seconds above 0"));
  }
  return seconds;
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
  ExtractOptions selection = options.selection;
  selection.use = ChoiceUse::Peaks;
  // The choice of the options, checked against each description the run is followed with.
  const ChoiceFor check = [&](const AnalysisDescription& description) {
    const RunParameters parameters = checkOptions(selection, description, notices, errors);
    const ExtractionPlan plan(description, parameters);
    for (std::size_t q = 0; q < 3; ++q) {
      if (follow.limits[q] && !plan.wants(kLimitedQuantities[q])) {
        throw UsageError(std::string("--limit: ") + kLimitedQuantityNames[q] + " is not among the chosen quantities");
      }
    }
    return parameters;
  };
  std::deque<FollowedNode> nodes;
  const SinksOfRun sinks = [&](const AnalysisDescription&, const RunParameters&, const ExtractionPlan& plan) {
    nodes.clear();
    std::vector<ChosenNode> chosen;
    for (const std::int32_t node : plan.nodes) {
      chosen.push_back({node, &nodes.emplace_back(node, follow.limits, plan.directions, plan.window.DT())});
    }
    return chosen;
  };
  Follower follower(files, workDirectory, check, sinks, seconds, follow.stallSeconds);

  ScreenBlock screen(out, follow.terminalSize);
  std::string note;  // the last restart, shown in the status line
  const auto rows = [&] {
    std::vector<PeakRow> all;
    for (const FollowedNode& node : nodes) appendPeakRows(workDirectory, follower.plan(), node.peaks, all);
    return all;
  };
  // The last drawing (complete, or a limit crossed) shows the whole table.
  const auto drawn = [&](const FollowLook& look, bool last) {
    std::ostringstream table;
    const std::size_t width =
        options.tableWidth == kWholeLines ? kWholeLines : outputWidth(false, true, follow.terminalSize().columns);
    if (follower.following()) writePeakTable(rows(), false, width, table);
    std::string status = look.running ? followStatusText(look.status, note) : "waiting for " + look.waitingFor;
    if (!look.running && !note.empty()) status += ", " + note;
    screen.draw(table.str(), status, last);
  };
  double lastDraw = -kRedrawSeconds;
  std::int64_t stepsDrawn = -1;
  for (;;) {
    const FollowLook look = follower.look();
    if (!look.restart.empty()) {
      errors << "qtv: " << name << ": restarted: " << look.restart << '\n';
      note = "restarted: " + look.restart;
      screen.leave();
    }
    std::vector<LimitCrossing> crossings;
    for (const FollowedNode& node : nodes) {
      if (const auto crossing = look.running ? node.limitCheck.crossing() : std::nullopt) crossings.push_back(*crossing);
    }
    if (!crossings.empty()) {
      if (follow.terminal) drawn(look, true);
      // The first few in the order they happened, so the first line names where it began.
      constexpr std::size_t kCrossingsSaid = 3;
      crossings = inTimeOrder(std::move(crossings));
      for (std::size_t i = 0; i < crossings.size() && i < kCrossingsSaid; ++i) {
        errors << "qtv: " << name << ": limit exceeded: " << limitExceededText(crossings[i]) << '\n';
      }
      if (crossings.size() > kCrossingsSaid) {
        errors << "qtv: " << name << ": and " << crossings.size() - kCrossingsSaid << " more nodes beyond their limits\n";
      }
      return 3;
    }
    const double now = seconds();
    if (look.state == FollowLook::State::Complete) {
      if (follow.terminal) {
        drawn(look, true);
      } else {
        writePeaks(rows(), options.format, false, options.tableWidth, out);
      }
      return 0;
    }
    if (look.state == FollowLook::State::Stalled) {
      if (follow.terminal) drawn(look, true);
      errors << "qtv: " << name << ": stalled: " << look.stalled << '\n';
      return 1;
    }
    const std::int64_t steps = look.running ? look.status.stepsHeld : -1;
    const double redrawAfter = steps != stepsDrawn ? kRedrawNewStepsSeconds : kRedrawSeconds;
    if (follow.terminal && now - lastDraw >= redrawAfter) {
      drawn(look, false);
      lastDraw = now;
      stepsDrawn = steps;
    }
    // Steps that came too soon after a drawing are drawn once they may be, though nothing
    // more arrives.
    auto wait = kLookAtLeastEvery;
    const auto soonest = [&wait](double dueSeconds) {
      const auto due = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(dueSeconds));
      wait = std::clamp(due, std::chrono::milliseconds(1), wait);
    };
    if (follow.terminal && steps != stepsDrawn) soonest(lastDraw + kRedrawNewStepsSeconds - now);
    // A stall is told when it is due, not at the next look.
    if (follow.stallSeconds) soonest(*follow.stallSeconds - look.status.secondsSinceArrival);
    notifier.waitForChange(wait);
  }
}

}  // namespace qtv
