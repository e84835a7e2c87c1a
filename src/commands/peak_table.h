#pragma once
// The peaks of many histories as one table: aligned columns for people, CSV or JSON for
// programs.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/output_width.h"
#include "outputs/peak_statistics.h"

namespace qtv {

// "displacement", "velocity", "acceleration" for 'd', 'v', 'a': the words of the CSV and JSON.
std::string_view quantityName(char quantity);

// One history: a quantity ('d', 'v' or 'a') of a node in a direction ('x', 'y' or 'z').
struct PeakRow {
  std::string workDirectory;
  std::int32_t node = 0;
  char quantity = 'd';
  char direction = 'x';
  PeakStatistics statistics;
  float DT = 0;  // the run's time step: a time shows as its step's time, timeText(time, DT)
};

// Columns node, quantity, direction, max, time, min, time, |peak|, time, rms, steps, not finite,
// each as wide as its widest entry; a first column with the work directory when
// `withDirectory`. The figures are those of the finite values, and "not finite" counts the
// others. Figures in readableText (seven significant digits, the RMS as the nearest float, as
// the values are), times in timeText; a history without a finite value shows "-" for each
// figure.
//
// A table wider than `width` characters narrows, each step only when the one before was not
// enough: quantity and direction become one column ("dx"); steps and not finite, when every row
// has the same, leave for a line under the table; |peak| and its time (the larger of |max| and
// |min|) leave, a line under the table says so. A table that is still too wide (long
// directories) is written so.
void writePeakTable(const std::vector<PeakRow>& rows, bool withDirectory, std::size_t width, std::ostream& out);

// A header line and one line per row, always with the work directory; empty fields for a
// history without a finite value. Values in their shortest text that reads back to the same
// value, the RMS as the nearest float, times in timeText. The header names are the JSON keys
// too.
void writePeakCsv(const std::vector<PeakRow>& rows, std::ostream& out);

// A JSON array of one object per row, always with the work directory; null figures for a
// history without a finite value, and never a number that is not finite. Keys and texts as in
// the CSV. Arrays of several runs concatenate into the array of all of them.
void writePeakJson(const std::vector<PeakRow>& rows, std::ostream& out);

}  // namespace qtv
