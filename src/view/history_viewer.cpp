#include "view/history_viewer.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "dialog/node_selection.h"
#include "outputs/peak_statistics.h"
#include "outputs/plot_series.h"
#include "platform/program_end.h"
#include "text/number_text.h"
#include "view/picture_file.h"
#include "view/plot_file.h"
#include "view/whole_file.h"

namespace qtv {

namespace {

// Columns of a line read for the viewer: room to zoom in some eight times on a wide screen
// before the line shows its columns.
constexpr std::size_t kViewerColumns = 16384;

}  // namespace

HistoryViewer::HistoryViewer(FileSystem& files, std::string workDirectory, AnalysisDescription description,
                             QWidget* parent)
    : QWidget(parent),
      files_(files),
      workDirectory_(std::move(workDirectory)),
      description_(std::move(description)),
      nodeList_(new QListWidget),
      nodeText_(new QLineEdit),
      plot_(new PlotView),
      readout_(new QLabel),
      problem_(new QLabel),
      peakTable_(new QTableWidget) {
  setWindowTitle(QString::fromStdString("QTV view: " + workDirectory_));
  for (std::int32_t node = 1; node <= description_.nodeCount; ++node) {
    if (!description_.hasFreeDof(node)) continue;
    offeredNodes_.push_back(node);
    nodeList_->addItem(QString::fromStdString(integerText(node)));
  }
  nodeList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  nodeText_->setPlaceholderText("nodes: 2,5,10-20 or all");

  auto* choices = new QVBoxLayout;
  choices->addWidget(new QLabel("Nodes"));
  choices->addWidget(nodeText_);
  choices->addWidget(nodeList_, 1);
  const char* const quantityNames[] = {"Displacement", "Velocity", "Acceleration", "Phase Plane"};
  for (std::size_t q = 0; q < 4; ++q) {
    quantityBoxes_[q] = new QCheckBox(quantityNames[q]);
    choices->addWidget(quantityBoxes_[q]);
  }
  auto* directions = new QHBoxLayout;
  const int directionCount = std::clamp(description_.dofPerNode, 1, 3);
  for (std::size_t d = 0; d < 3; ++d) {
    directionBoxes_[d] = new QCheckBox(QString(QChar("XYZ"[d])));
    directionBoxes_[d]->setVisible(static_cast<int>(d) < directionCount);
    directions->addWidget(directionBoxes_[d]);
  }
  choices->addLayout(directions);
  auto* pictureButton = new QPushButton("Export view...");
  auto* csvButton = new QPushButton("Export lines as CSV...");
  choices->addWidget(pictureButton);
  choices->addWidget(csvButton);

  problem_->setStyleSheet("color: #b00000");
  problem_->setWordWrap(true);
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  readout_->setWordWrap(true);
  peakTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  peakTable_->verticalHeader()->hide();
  auto* right = new QSplitter(Qt::Vertical);
  auto* plotPart = new QWidget;
  auto* plotLayout = new QVBoxLayout(plotPart);
  plotLayout->setContentsMargins(0, 0, 0, 0);
  plotLayout->addWidget(problem_);
  plotLayout->addWidget(plot_, 1);
  plotLayout->addWidget(readout_);
  right->addWidget(plotPart);
  right->addWidget(peakTable_);
  right->setStretchFactor(0, 4);
  right->setStretchFactor(1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(right, 1);

  // What a run offers at first: the first node, displacement, the last direction.
  quantityBoxes_[0]->setChecked(true);
  directionBoxes_[static_cast<std::size_t>(directionCount - 1)]->setChecked(true);
  if (nodeList_->count() > 0) nodeList_->item(0)->setSelected(true);

  connect(nodeText_, &QLineEdit::returnPressed, this, &HistoryViewer::selectTypedNodes);
  connect(nodeList_, &QListWidget::itemSelectionChanged, this, &HistoryViewer::showChoice);
  for (auto* box : quantityBoxes_) connect(box, &QCheckBox::toggled, this, &HistoryViewer::showChoice);
  for (auto* box : directionBoxes_) connect(box, &QCheckBox::toggled, this, &HistoryViewer::showChoice);
  connect(plot_, &PlotView::readoutChanged, readout_, &QLabel::setText);
  connect(pictureButton, &QPushButton::clicked, this, &HistoryViewer::askForPicture);
  connect(csvButton, &QPushButton::clicked, this, &HistoryViewer::askForCsv);
  resize(1280, 800);
  showChoice();
}

void HistoryViewer::selectTypedNodes() {
  try {
    const auto positions = selectedPositions(nodeText_->text().toStdString(), offeredNodes_);
    const QSignalBlocker blocker(nodeList_);
    nodeList_->clearSelection();
    for (const auto position : positions) nodeList_->item(position - 1)->setSelected(true);
    problem_->clear();
  } catch (const UsageError& error) {
    problem_->setText(QString::fromStdString(error.what()));
    return;
  }
  showChoice();
}

void HistoryViewer::showChoice() {
  RunParameters parameters;
  parameters.tStart = 0;
  parameters.tEnd = description_.TT;
  parameters.stepFrequency = 1;
  parameters.wantDisplacement = quantityBoxes_[0]->isChecked();
  parameters.wantVelocity = quantityBoxes_[1]->isChecked();
  parameters.wantAcceleration = quantityBoxes_[2]->isChecked();
  parameters.wantPhasePlane = quantityBoxes_[3]->isChecked();
  for (std::size_t d = 0; d < 3; ++d) parameters.wantDirection[d] = directionBoxes_[d]->isChecked();
  for (int row = 0; row < nodeList_->count(); ++row) {
    if (nodeList_->item(row)->isSelected()) parameters.selectedNodes.push_back(offeredNodes_[static_cast<std::size_t>(row)]);
  }
  parameters.selectedCount = static_cast<std::int32_t>(parameters.selectedNodes.size());
  const double time0 = plot_->timeFrom(), time1 = plot_->timeTo();
  const bool zoomed = !plot_->figure().panels.empty();
  try {
    plot_->setFigure(readPlotFigure(files_, workDirectory_, description_, parameters, kViewerColumns));
    if (zoomed) plot_->setTimeRange(time0, time1);
    problem_->clear();
  } catch (const FatalError& error) {
    plot_->setFigure({});
    problem_->setText(QString::fromStdString(error.what()));
  }
  fillPeakTable();
}

void HistoryViewer::fillPeakTable() {
  const QStringList headers{"line", "quantity", "max", "time", "min", "time", "|peak|", "time", "rms", "not finite"};
  peakTable_->clear();
  peakTable_->setColumnCount(static_cast<int>(headers.size()));
  peakTable_->setHorizontalHeaderLabels(headers);
  int rows = 0;
  for (const auto& panel : plot_->figure().panels) rows += panel.xIsTime ? static_cast<int>(panel.lines.size()) : 0;
  peakTable_->setRowCount(rows);
  int row = 0;
  for (const auto& panel : plot_->figure().panels) {
    if (!panel.xIsTime) continue;
    for (const auto& line : panel.lines) {
      const PeakStatistics& s = line.statistics;
      const std::string cells[] = {line.label, panel.title,
                                   shortestText(s.maximum()), shortestText(s.maximumTime()),
                                   shortestText(s.minimum()), shortestText(s.minimumTime()),
                                   shortestText(s.peak()), shortestText(s.peakTime()),
                                   shortestText(static_cast<float>(s.rms())), std::to_string(s.notFiniteCount())};
      for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
        const bool shown = s.finiteCount() > 0 || column < 2 || column == 9;
        peakTable_->setItem(row, column, new QTableWidgetItem(QString::fromStdString(shown ? cells[column] : "-")));
      }
      ++row;
    }
  }
  peakTable_->resizeColumnsToContents();
}

void HistoryViewer::exportPicture(const std::string& path) {
  writePictureFile(files_, path, plot_->size(), [&](QPainter& painter, const QRectF& frame) { plot_->paintPanels(painter, frame); });
}

void HistoryViewer::exportCsv(const std::string& path) {
  std::vector<const PlotLine*> lines;
  std::string text = "time";
  for (const auto& panel : plot_->figure().panels) {
    if (!panel.xIsTime) continue;
    for (const auto& line : panel.lines) {
      lines.push_back(&line);
      text += ',' + panel.title + ' ' + line.label;
    }
  }
  text += "\r\n";
  // Every line of a figure holds the same steps.
  if (!lines.empty()) {
    const auto& times = lines.front()->x;
    for (std::size_t i = 0; i < times.size(); ++i) {
      if (times[i] < plot_->timeFrom() || times[i] > plot_->timeTo()) continue;
      text += shortestText(times[i]);
      for (const PlotLine* line : lines) text += ',' + shortestText(line->y[i]);
      text += "\r\n";
    }
  }
  writeWholeFile(files_, path, text);
}

void HistoryViewer::askForPicture() {
  const QString path = QFileDialog::getSaveFileName(this, "Export the view", QString::fromStdString(workDirectory_),
                                                    "Pictures (*.png *.svg)");
  if (path.isEmpty()) return;
  try {
    exportPicture(isPlotFileName(path.toStdString()) ? path.toStdString() : path.toStdString() + ".png");
  } catch (const FatalError& error) {
    problem_->setText(QString::fromStdString(error.what()));
  }
}

void HistoryViewer::askForCsv() {
  const QString path = QFileDialog::getSaveFileName(this, "Export the lines", QString::fromStdString(workDirectory_),
                                                    "CSV (*.csv)");
  if (path.isEmpty()) return;
  try {
    exportCsv(path.toStdString());
  } catch (const FatalError& error) {
    problem_->setText(QString::fromStdString(error.what()));
  }
}

}  // namespace qtv
