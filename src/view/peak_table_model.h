#pragma once
// The peaks of the lines of a figure's time panels as a table model: a row per line, its
// texts made once when the figure comes, so that a table of thousands of lines shows at once
// and asks only for the rows in sight.
#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

#include "outputs/plot_figure.h"

namespace qtv {

class PeakTableModel final : public QAbstractTableModel {
 public:
  static constexpr int kColumns = 10;

  // line, quantity, max, time, min, time, |peak|, time, rms, not finite; "-" for the figures
  // of a line without a finite value.
  void setFigure(const PlotFigure& figure);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<std::array<QString, kColumns>> rows_;
};

}  // namespace qtv
