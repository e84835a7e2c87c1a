/*
 * Builds the display texts for every line of every time panel once, in setFigure, and keeps them
 * as rows of fixed columns; rowCount, columnCount, data and headerData only read that stored
 * table. The reset pair around the rebuild tells attached views to drop and re-read everything.
 */
#include "view/peak_table_model.h"

#include <string>

#include "outputs/peak_statistics.h"
#include "text/float_bits.h"
#include "text/number_text.h"
#include "text/step_time_text.h"

namespace qtv {

void PeakTableModel::setFigure(const PlotFigure& figure) {
  beginResetModel();
  rows_.clear();
  for (const auto& panel : figure.panels) {
    // Panels whose x is not time, such as phase planes, give no rows.
    if (!panel.xIsTime) continue;
    for (const auto& line : panel.lines) {
      const PeakStatistics& s = line.statistics;
      const std::string cells[kColumns] = {line.label, panel.title,
                                           readableText(s.maximum()), timeText(s.maximumTime(), panel.DT),
                                           readableText(s.minimum()), timeText(s.minimumTime(), panel.DT),
                                           readableText(s.peak()), timeText(s.peakTime(), panel.DT),
                                           readableText(nearestFloat(s.rms())), std::to_string(s.notFiniteCount())};
      auto& row = rows_.emplace_back();
      for (int column = 0; column < kColumns; ++column) {
        // A line with no finite value shows only its label, its panel's title and its not-finite
        // count (columns 0, 1 and 9), and every other cell is "-"; a line of 201 infinities shows
        // its label, the title, seven dashes and "201".
        const bool shown = s.finiteCount() > 0 || column < 2 || column == 9;
        row[static_cast<std::size_t>(column)] = QString::fromStdString(shown ? cells[column] : "-");
      }
    }
  }
  endResetModel();
}

int PeakTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: any valid parent has zero rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PeakTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant PeakTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

QVariant PeakTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const headers[kColumns] = {"line", "quantity", "max", "time", "min", "time", "|peak|", "time", "rms", "not finite"};
  // Only column headers in the display role are given; rows have none.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
  return QString(headers[section]);
}

}  // namespace qtv
