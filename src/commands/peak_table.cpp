#include "commands/peak_table.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "text/number_text.h"
#include "text/step_time_text.h"

namespace qtv {

std::string_view quantityName(char quantity) {
  switch (quantity) {
    case 'd': return "displacement";
    case 'v': return "velocity";
    default: return "acceleration";
  }
}

namespace {

// The columns of the fields, then the one of quantity and direction together ("dx").
enum Column : std::size_t {
  kDirectory, kNode, kQuantity, kDirection, kMax, kMaxTime, kMin, kMinTime, kPeak, kPeakTime, kRms, kSteps,
  kNotFinite, kHistory, kColumnCount
};
// The CSV header and the JSON keys alike, for the fields up to kNotFinite.
constexpr std::array<std::string_view, kColumnCount> kFieldNames{
    "directory", "node", "quantity", "direction", "max",   "max_time",  "min",
    "min_time",  "peak", "peak_time", "rms",      "steps", "not_finite", ""};
constexpr std::array<std::string_view, kColumnCount> kTableHeader{
    "directory", "node",   "quantity", "direction", "max",   "time",       "min",
    "time",      "|peak|", "time",     "rms",       "steps", "not finite", "qty"};
using Fields = std::array<std::string, kColumnCount>;

// The RMS as the values are, a float; never above the largest magnitude it comes from. Compared
// by bits, as a subnormal RMS would read as 0 in a float comparison.
float rmsValue(const PeakStatistics& s) {
  const float rms = nearestFloat(s.rms());
  return orderKey(rms) > orderKey(s.peak()) ? s.peak() : rms;
}

// The row's fields, values in the texts of `value`; the figures are empty without a finite
// value. Times as their step's time, or `notFiniteTime` where a time is not finite.
template <typename ValueText>
Fields fields(const PeakRow& row, ValueText value, const std::string& notFiniteTime) {
  const PeakStatistics& s = row.statistics;
  const auto time = [&](float t) { return isFiniteValue(t) ? timeText(t, row.DT) : notFiniteTime; };
  Fields f{row.workDirectory, integerText(row.node), std::string(quantityName(row.quantity)),
           std::string(1, row.direction)};
  if (s.finiteCount() > 0) {
    f[kMax] = value(s.maximum());
    f[kMaxTime] = time(s.maximumTime());
    f[kMin] = value(s.minimum());
    f[kMinTime] = time(s.minimumTime());
    f[kPeak] = value(s.peak());
    f[kPeakTime] = time(s.peakTime());
    f[kRms] = value(rmsValue(s));
  }
  f[kSteps] = std::to_string(s.count());
  f[kNotFinite] = std::to_string(s.notFiniteCount());
  f[kHistory] = std::string{row.quantity, row.direction};
  return f;
}

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

std::string jsonText(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The lines of the table in `columns`: texts to the left, numbers to the right.
std::vector<std::string> aligned(const std::vector<Fields>& lines, const std::vector<Column>& columns) {
  std::array<std::size_t, kColumnCount> widths{};
  for (const auto& line : lines) {
    for (const Column c : columns) widths[c] = std::max(widths[c], line[c].size());
  }
  std::vector<std::string> texts;
  for (const auto& line : lines) {
    std::string text;
    for (const Column c : columns) {
      const std::string padding(widths[c] - line[c].size(), ' ');
      const bool leftAligned = c == kDirectory || c == kQuantity || c == kDirection || c == kHistory;
      if (!text.empty()) text += "  ";
      text += leftAligned ? line[c] + padding : padding + line[c];
    }
    texts.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  return texts;
}

}  // namespace

void writePeakTable(const std::vector<PeakRow>& rows, bool withDirectory, std::size_t width, std::ostream& out) {
  std::vector<Fields> lines;
  lines.emplace_back();
  std::copy(kTableHeader.begin(), kTableHeader.end(), lines.back().begin());
  for (const auto& row : rows) {
    // People read every figure with the same seven digits.
    lines.push_back(fields(row, [](float value) { return readableText(value); }, "NaN"));
    for (std::size_t c = kMax; c <= kRms; ++c) {
      if (lines.back()[c].empty()) lines.back()[c] = "-";
    }
  }
  const bool sameCounts = std::all_of(lines.begin() + 1, lines.end(), [&](const Fields& f) {
    return f[kSteps] == lines[1][kSteps] && f[kNotFinite] == lines[1][kNotFinite];
  });

  // The forms from the widest; the first that fits is written, else the narrowest.
  struct Form {
    bool history, countsBelow, withoutPeak;
  };
  std::vector<Form> forms{{false, false, false}, {true, false, false}};
  if (sameCounts && rows.size() > 0) forms.push_back({true, true, false});
  forms.push_back({true, sameCounts && rows.size() > 0, true});
  for (const Form& form : forms) {
    std::vector<Column> columns;
    if (withDirectory) columns.push_back(kDirectory);
    columns.push_back(kNode);
    if (form.history) {
      columns.push_back(kHistory);
    } else {
      columns.insert(columns.end(), {kQuantity, kDirection});
    }
    columns.insert(columns.end(), {kMax, kMaxTime, kMin, kMinTime});
    if (!form.withoutPeak) columns.insert(columns.end(), {kPeak, kPeakTime});
    columns.push_back(kRms);
    if (!form.countsBelow) columns.insert(columns.end(), {kSteps, kNotFinite});
    std::vector<std::string> texts = aligned(lines, columns);
    if (form.countsBelow) {
      texts.push_back("each history: " + lines[1][kSteps] + " steps, " + lines[1][kNotFinite] + " not finite");
    }
    if (form.withoutPeak) texts.push_back("|peak| (the larger of |max| and |min|) left out to fit; --wide shows it");
    const bool fits = std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.size() <= width; });
    if (fits || &form == &forms.back()) {
      for (const std::string& text : texts) out << text << '\n';
      return;
    }
  }
}

void writePeakCsv(const std::vector<PeakRow>& rows, std::ostream& out) {
  for (std::size_t c = 0; c <= kNotFinite; ++c) out << (c ? "," : "") << kFieldNames[c];
  out << '\n';
  for (const auto& row : rows) {
    // For programs: every value exactly, in its shortest text.
    const auto f = fields(row, [](float value) { return shortestText(value); }, "NaN");
    for (std::size_t c = 0; c <= kNotFinite; ++c) out << (c ? "," : "") << csvField(f[c]);
    out << '\n';
  }
}

void writePeakJson(const std::vector<PeakRow>& rows, std::ostream& out) {
  out << '[';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A figure that is not finite (a time, say) is null like one that does not exist.
    const auto f = fields(rows[r], [](float value) { return jsonNumberText(value); }, "null");
    out << (r ? ",\n " : "\n ") << "{\"directory\": " << jsonText(f[kDirectory]) << ", \"node\": " << f[kNode]
        << ", \"quantity\": \"" << f[kQuantity] << "\", \"direction\": \"" << f[kDirection] << '"';
    for (std::size_t c = kMax; c <= kNotFinite; ++c) {
      out << ", \"" << kFieldNames[c] << "\": " << (f[c].empty() ? "null" : f[c]);
    }
    out << '}';
  }
  out << (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace qtv
