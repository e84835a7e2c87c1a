#pragma once
// The history viewer: a window that shows the histories of chosen nodes straight from the
// results files of a work directory, before any extraction. Nodes are chosen in a list of the
// nodes the dialog offers, or by typing their numbers and ranges; quantities and directions
// are toggled; the plot zooms and pans; a table lists the peaks of the lines shown; the view
// exports to PNG or SVG and its lines to CSV.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <string>

#include "extraction/run_parameters.h"
#include "platform/file_system.h"
#include "input/analysis_description.h"
#include "view/plot_view.h"

namespace qtv {

class HistoryViewer : public QWidget {
  Q_OBJECT
 public:
  HistoryViewer(FileSystem& files, std::string workDirectory, AnalysisDescription description,
                QWidget* parent = nullptr);

  PlotView& plot() { return *plot_; }
  QListWidget& nodeList() { return *nodeList_; }
  QLineEdit& nodeText() { return *nodeText_; }
  // d, v, a, p
  QCheckBox& quantityBox(int quantity) { return *quantityBoxes_[static_cast<std::size_t>(quantity)]; }
  // x, y, z (z only with three degrees of freedom per node)
  QCheckBox& directionBox(int direction) { return *directionBoxes_[static_cast<std::size_t>(direction)]; }
  QTableWidget& peakTable() { return *peakTable_; }
  QLabel& readout() { return *readout_; }
  QLabel& problem() { return *problem_; }

  // The view as shown, into a PNG or SVG file of the widget's size, put in place as
  // writePictureFile does. Throws FatalError naming the file.
  void exportPicture(const std::string& path);
  // The lines of the time panels over the time range shown: a header "time,<line>,..." and one
  // row per step, numbers in their shortest text; put in place as writeWholeFile does. Throws
  // FatalError naming the file.
  void exportCsv(const std::string& path);

 private:
  void selectTypedNodes();
  // Reads the chosen nodes' histories again and redraws.
  void showChoice();
  void fillPeakTable();
  void askForPicture();
  void askForCsv();

  FileSystem& files_;
  std::string workDirectory_;
  AnalysisDescription description_;
  std::vector<std::int32_t> offeredNodes_;
  QListWidget* nodeList_;
  QLineEdit* nodeText_;
  std::array<QCheckBox*, 4> quantityBoxes_{};
  std::array<QCheckBox*, 3> directionBoxes_{};
  PlotView* plot_;
  QLabel* readout_;
  QLabel* problem_;
  QTableWidget* peakTable_;
};

}  // namespace qtv
