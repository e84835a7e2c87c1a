/*
 * Formats peak statistics rows three ways: as an aligned text table, as CSV and as a JSON array.
 * Each writer first turns a PeakRow into twelve strings in header order through fields(), so the
 * three formats show the same figures. A history with no step gets empty figure cells, which the
 * table shows as "-", CSV leaves empty and JSON writes as null. The three header arrays share that
 * column order, and the writers index them and the fields by the same column number.
 */
#include "driver/peak_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "text/number_text.h"

namespace qtv {
namespace {

constexpr std::size_t kColumnCount = 12;
constexpr std::array<std::string_view, kColumnCount> kCsvHeader{
    "directory", "node", "quantity", "direction", "max",  "max_time",
    "min",       "min_time", "peak", "peak_time", "rms", "steps"};
constexpr std::array<std::string_view, kColumnCount> kJsonKeys{
    "directory", "node", "quantity", "direction", "max", "maxTime", "min", "minTime", "peak", "peakTime", "rms", "steps"};
constexpr std::array<std::string_view, kColumnCount> kTableHeader{
    "directory", "node", "quantity", "dir", "max", "time", "min", "time", "|peak|", "time", "rms", "steps"};

// 'd' and 'v' have their own names; any other letter, 'a' included, is named acceleration.
std::string_view quantityName(char quantity) {
  switch (quantity) {
    case 'd': return "displacement";
    case 'v': return "velocity";
    default: return "acceleration";
  }
}

// With no format argument, std::to_chars writes the shortest text that reads back to the same
// double, e.g. the rms 1.3919410907075054 in the tests.
std::string doubleText(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The row's fields in the order of the headers; the figures are empty without a step.
std::array<std::string, kColumnCount> fields(const PeakRow& row) {
  const PeakStatistics& s = row.statistics;
  std::array<std::string, kColumnCount> f{row.workDirectory,
                                          integerText(row.node),
                                          std::string(quantityName(row.quantity)),
                                          std::string(1, row.direction)};
  // With no step the seven figure cells stay empty strings, and the writers test for exactly that;
  // the step count is always written, so a row with no step shows 0.
  if (s.count() > 0) {
    f[4] = shortestText(s.maximum());
    f[5] = shortestText(s.maximumTime());
    f[6] = shortestText(s.minimum());
    f[7] = shortestText(s.minimumTime());
    f[8] = shortestText(s.peak());
    f[9] = shortestText(s.peakTime());
    f[10] = doubleText(s.rms());
  }
  f[11] = std::to_string(s.count());
  return f;
}

std::string csvField(const std::string& text) {
  // A field is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled:
  // runs/b,2 becomes "runs/b,2".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

std::string jsonText(const std::string& text) {
  // Compact output with non-ASCII characters kept as they are; invalid UTF-8 is replaced by U+FFFD
  // instead of making dump throw.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void writePeakTable(const std::vector<PeakRow>& rows, bool withDirectory, std::ostream& out) {
  std::vector<std::array<std::string, kColumnCount>> lines;
  // The header goes in as the first line so that the column widths also cover the header texts.
  lines.emplace_back();
  std::copy(kTableHeader.begin(), kTableHeader.end(), lines.back().begin());
  for (const auto& row : rows) {
    lines.push_back(fields(row));
    // Only columns 4 to 10 can be empty; the steps column always holds a count.
    for (std::size_t c = 4; c < 11; ++c) {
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
    // Starting at column 1 drops the directory column, though its width was still measured.
    for (std::size_t c = withDirectory ? 0 : 1; c < kColumnCount; ++c) {
      const std::string padding(widths[c] - line[c].size(), ' ');
      const bool leftAligned = c == 0 || c == 2 || c == 3;
      if (!text.empty()) text += "  ";
      text += leftAligned ? line[c] + padding : padding + line[c];
    }
    // Trailing blanks are cut; a line of blanks only becomes empty, since npos + 1 wraps to 0.
    out << text.substr(0, text.find_last_not_of(' ') + 1) << '\n';
  }
}

void writePeakCsv(const std::vector<PeakRow>& rows, std::ostream& out) {
  for (std::size_t c = 0; c < kColumnCount; ++c) out << (c ? "," : "") << kCsvHeader[c];
  out << '\n';
  for (const auto& row : rows) {
    const auto f = fields(row);
    for (std::size_t c = 0; c < kColumnCount; ++c) out << (c ? "," : "") << csvField(f[c]);
    out << '\n';
  }
}

void writePeakJson(const std::vector<PeakRow>& rows, std::ostream& out) {
  out << '[';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto f = fields(rows[r]);
    // Only the directory needs escaping: node and steps are digits, and quantity and direction
    // come from fixed names and letters.
    out << (r ? ",\n " : "\n ") << "{\"directory\": " << jsonText(f[0]) << ", \"node\": " << f[1]
        << ", \"quantity\": \"" << f[2] << "\", \"direction\": \"" << f[3] << '"';
    for (std::size_t c = 4; c < 11; ++c) out << ", \"" << kJsonKeys[c] << "\": " << (f[c].empty() ? "null" : f[c]);
    out << ", \"steps\": " << f[11] << '}';
  }
  // No rows give "[]" on one line; otherwise each object sits on its own line, indented by one
  // blank.
  out << (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace qtv
