#include "view/view_figure.h"

#include <algorithm>

#include "outputs/plot_series.h"
#include "platform/program_end.h"

namespace qtv {

namespace {

// A pass tells the bytes it will read before it reads any: stopped there, it counts a part of
// the reading without reading it.
struct Counted {
  std::uint64_t bytes;
};
struct CountOnly final : PassProgress {
  void begin(std::uint64_t totalBytes) override { throw Counted{totalBytes}; }
  void advance(std::uint64_t) override {}
};

// Passes each read on to the progress of the whole reading.
struct PartProgress final : PassProgress {
  explicit PartProgress(PassProgress& wholeReading) : whole(wholeReading) {}
  void begin(std::uint64_t) override {}
  void advance(std::uint64_t bytesRead) override { whole.advance(bytesRead); }
  PassProgress& whole;
};

bool wantsAny(const RunParameters& part) {
  return part.wantDisplacement || part.wantVelocity || part.wantAcceleration || part.wantPhasePlane;
}

}  // namespace

ViewFigure readViewFigure(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                          const RunParameters& parameters, std::size_t columns, PassProgress* progress) {
  RunParameters u01 = parameters, u2 = parameters;
  u01.wantAcceleration = false;
  u2.wantDisplacement = u2.wantVelocity = u2.wantPhasePlane = false;
  if (progress != nullptr) {
    std::uint64_t total = 0;
    for (const RunParameters* part : {&u01, &u2}) {
      if (!wantsAny(*part)) continue;
      CountOnly count;
      try {
        readPlotFigure(files, workDirectory, description, *part, columns, &count);
      } catch (const Counted& counted) {
        total += counted.bytes;
      } catch (const FatalError&) {
        // Found before anything is read: the reading below fails alike, without reading.
      }
    }
    progress->begin(total);
  }
  ViewFigure view;
  const auto read = [&](const RunParameters& part, std::string title) -> PlotFigure {
    if (!wantsAny(part)) return {};
    try {
      if (progress == nullptr) return readPlotFigure(files, workDirectory, description, part, columns);
      PartProgress partProgress(*progress);
      return readPlotFigure(files, workDirectory, description, part, columns, &partProgress);
    } catch (const FatalError& error) {
      view.failures.push_back({std::move(title), error.what()});
      return {};
    }
  };
  std::string u01Titles;
  const std::pair<bool, const char*> u01Quantities[] = {
      {u01.wantDisplacement, "displacement"}, {u01.wantVelocity, "velocity"}, {u01.wantPhasePlane, "phase plane"}};
  for (const auto& [wanted, title] : u01Quantities) {
    if (wanted) u01Titles += (u01Titles.empty() ? "" : ", ") + std::string(title);
  }
  view.figure = read(u01, u01Titles);
  PlotFigure acceleration = read(u2, "acceleration");
  // The acceleration panel goes before the phase plane, the one panel whose x is not time.
  const auto phasePlane = std::find_if(view.figure.panels.begin(), view.figure.panels.end(),
                                       [](const PlotPanel& panel) { return !panel.xIsTime; });
  view.figure.panels.insert(phasePlane, std::make_move_iterator(acceleration.panels.begin()),
                            std::make_move_iterator(acceleration.panels.end()));
  return view;
}

}  // namespace qtv
