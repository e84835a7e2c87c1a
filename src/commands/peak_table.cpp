#include "commands/peak_table.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "text/number_text.h"

namespace qtv {
namespace {

constexpr std::size_t kColumnCount = 13;
// The CSV header and the JSON keys alike.
constexpr std::array<std::string_view, kColumnCount> kFieldNames{
    "directory", "node", "quantity", "direction", "max",   "max_time",  "min",
    "min_time",  "peak", "peak_time", "rms",      "steps", "not_finite"};
constexpr std::array<std::string_view, kColumnCount> kTableHeader{
    "directory", "node", "quantity", "direction", "max", "time", "min", "time", "|peak|", "time", "rms", "steps", "not finite"};
// The figures max ... rms.
constexpr std::size_t kFirstFigure = 4, kEndOfFigures = 11;

std::string_view quantityName(char quantity) {
  switch (quantity) {
    case 'd': return "displacement";
    case 'v': return "velocity";
    default: return "acceleration";
  }
}

// The row's fields in the order of the headers, values in the texts of `value` and times in
// those of `time`; the figures are empty without a finite value.
template <typename ValueText, typename TimeText>
std::array<std::string, kColumnCount> fields(const PeakRow& row, ValueText value, TimeText time) {
  const PeakStatistics& s = row.statistics;
  std::array<std::string, kColumnCount> f{row.workDirectory,
                                          integerText(row.node),
                                          std::string(quantityName(row.quantity)),
                                          std::string(1, row.direction)};
  if (s.finiteCount() > 0) {
    f[4] = value(s.maximum());
    f[5] = time(s.maximumTime());
    f[6] = value(s.minimum());
    f[7] = time(s.minimumTime());
    f[8] = value(s.peak());
    f[9] = time(s.peakTime());
    f[10] = value(s.rms());
  }
  f[11] = std::to_string(s.count());
  f[12] = std::to_string(s.notFiniteCount());
  return f;
}

// For programs: every value exactly, in its shortest text, and the times as people read them
// (the step's time to seven digits, as in the history files); null in JSON where not finite.
std::array<std::string, kColumnCount> exactFields(const PeakRow& row) {
  return fields(row, [](auto value) { return shortestText(value); }, [](float time) { return readableText(time); });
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

}  // namespace

void writePeakTable(const std::vector<PeakRow>& rows, bool withDirectory, std::ostream& out) {
  std::vector<std::array<std::string, kColumnCount>> lines;
  lines.emplace_back();
  std::copy(kTableHeader.begin(), kTableHeader.end(), lines.back().begin());
  for (const auto& row : rows) {
    // People read every figure with the same seven digits.
    const auto readable = [](auto value) { return readableText(value); };
    lines.push_back(fields(row, readable, readable));
    for (std::size_t c = kFirstFigure; c < kEndOfFigures; ++c) {
      if (lines.back()[c].empty()) lines.back()[c] = "-";
    }
  }
  std::array<std::size_t, kColumnCount> widths{};
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < kColumnCount; ++c) widths[c] = std::max(widths[c], line[c].size());
  }
  // Texts to the left, numbers to the right.
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t c = withDirectory ? 0 : 1; c < kColumnCount; ++c) {
      const std::string padding(widths[c] - line[c].size(), ' ');
      const bool leftAligned = c == 0 || c == 2 || c == 3;
      if (!text.empty()) text += "  ";
      text += leftAligned ? line[c] + padding : padding + line[c];
    }
    out << text.substr(0, text.find_last_not_of(' ') + 1) << '\n';
  }
}

void writePeakCsv(const std::vector<PeakRow>& rows, std::ostream& out) {
  for (std::size_t c = 0; c < kColumnCount; ++c) out << (c ? "," : "") << kFieldNames[c];
  out << '\n';
  for (const auto& row : rows) {
    const auto f = exactFields(row);
    for (std::size_t c = 0; c < kColumnCount; ++c) out << (c ? "," : "") << csvField(f[c]);
    out << '\n';
  }
}

void writePeakJson(const std::vector<PeakRow>& rows, std::ostream& out) {
  out << '[';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A figure that is not finite (a time, say) is null like one that does not exist.
    const auto f = fields(
        rows[r], [](auto value) { return jsonNumberText(value); },
        [](float time) { return isFiniteValue(time) ? readableText(time) : "null"; });
    out << (r ? ",\n " : "\n ") << "{\"directory\": " << jsonText(f[0]) << ", \"node\": " << f[1]
        << ", \"quantity\": \"" << f[2] << "\", \"direction\": \"" << f[3] << '"';
    for (std::size_t c = kFirstFigure; c < kColumnCount; ++c) {
      out << ", \"" << kFieldNames[c] << "\": " << (f[c].empty() ? "null" : f[c]);
    }
    out << '}';
  }
  out << (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace qtv
