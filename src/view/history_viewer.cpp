/*
 * Builds the history viewer window and runs its reads off the window's thread. The constructor
 * lists only nodes with a free degree of freedom, so list row r is offeredNodes_[r] throughout,
 * and connects the boxes and list to showChoice, which starts the first reading. showChoice either
 * starts a reading or, while one runs, stops it and sets choiceWaiting_. The reader thread
 * (readViewFigure, or followFigure when following) posts its result as a queued call, and
 * readingDone or followEnded join it and start any waiting choice. Follow frames pass through
 * pendingFrame_ under frameMutex_; picture export runs through PictureExport polled by a timer,
 * while CSV export writes at once.
 */
#include "view/history_viewer.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <functional>

#include "dialog/choice.h"
#include "dialog/node_selection.h"
#include "outputs/plot_series.h"
#include "platform/program_end.h"
#include "text/number_text.h"
#include "text/step_time_text.h"
#include "text/printable_text.h"
#include "view/picture_file.h"
#include "view/plot_file.h"
#include "view/whole_file.h"

namespace qtv {

namespace {

// Columns of a line read for the viewer: room to zoom in some eight times on a wide screen
// before the line shows its columns.
constexpr std::size_t kViewerColumns = 16384;

// "view" as "view.png", "lines" as "lines.csv"; a name with the ending (in any case) as it is.
std::string withEnding(const std::string& path, const std::string& ending) {
  // True only when the path is longer than the ending and ends with it ignoring case. The ending
  // is compared as given, so it must be lower case: "lines.CSV" is kept, "lines" becomes
  // "lines.csv", and a bare ".csv" gets a second ending.
  const bool ends = path.size() > ending.size() &&
                    std::equal(ending.begin(), ending.end(), path.end() - static_cast<std::ptrdiff_t>(ending.size()),
                               [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  return ends ? path : path + ending;
}

// A label of one line whose text never widens the window.
void keepToOneLine(QLabel* label) {
  // An ignored width lets a long text be cut instead of widening the window; the height is one
  // text line plus 4 pixels.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  label->setFixedHeight(label->fontMetrics().height() + 4);
}

}  // namespace

HistoryViewer::HistoryViewer(FileSystem& files, std::string workDirectory, AnalysisDescription description,
                             const std::optional<RunParameters>& choice, const FollowSource* follow,
                             QWidget* parent)
    : QWidget(parent),
      files_(files),
      workDirectory_(std::move(workDirectory)),
      description_(std::move(description)),
      tStart_(choice ? choice->tStart : 0),
      tEnd_(choice ? choice->tEnd : description_.TT),
      stepFrequency_(choice ? choice->stepFrequency : 1),
      nodeList_(new QListWidget),
      nodeText_(new QLineEdit),
      plot_(new PlotView),
      readout_(new QLabel),
      gestureHint_(new QLabel(PlotView::gestureHint())),
      problem_(new QLabel),
      status_(new QLabel),
      progress_(new QProgressBar),
      progressText_(new QLabel),
      stopButton_(new QPushButton("Stop (Esc)")),
      peakTable_(new QTableView),
      follow_(follow),
      pictureButton_(new QPushButton("Export view...")),
      exportProgress_(new QProgressBar),
      exportText_(new QLabel),
      cancelExport_(new QPushButton("Cancel export")) {
  setWindowTitle(QString::fromStdString("QTV view: " + workDirectory_));
  // Nodes without a free degree of freedom are skipped, so row r of the list is offeredNodes_[r];
  // setBoxes, choice and selectTypedNodes rely on this pairing.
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
  // One to three directions are offered; boxes past dofPerNode are built but hidden, so two
  // degrees of freedom shows X and Y.
  const int directionCount = std::clamp(description_.dofPerNode, 1, 3);
  for (std::size_t d = 0; d < 3; ++d) {
    directionBoxes_[d] = new QCheckBox(QString(QChar("XYZ"[d])));
    directionBoxes_[d]->setVisible(static_cast<int>(d) < directionCount);
    directions->addWidget(directionBoxes_[d]);
  }
  choices->addLayout(directions);
  auto* csvButton = new QPushButton("Export lines as CSV...");
  choices->addWidget(pictureButton_);
  choices->addWidget(csvButton);

  problem_->setStyleSheet("color: #b00000");
  problem_->setWordWrap(true);
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  keepToOneLine(readout_);
  keepToOneLine(status_);
  gestureHint_->setWordWrap(true);
  gestureHint_->setStyleSheet("color: #606060");
  progress_->setRange(0, 100);
  progress_->setMaximumWidth(160);
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(progress_);
  progressRow->addWidget(progressText_, 1);
  progressRow->addWidget(stopButton_);
  // The progress row shows only while a reading runs: startReading shows it and readingDone hides
  // it.
  for (QWidget* part : std::initializer_list<QWidget*>{progress_, progressText_, stopButton_}) part->hide();
  peakTable_->setModel(&peaks_);
  followStatus_ = new QLabel;
  keepToOneLine(followStatus_);
  followEnd_ = new QCheckBox("Follow the end (F)");
  followEnd_->setShortcut(Qt::Key_F);
  followEnd_->setToolTip("Keep the latest steps in view as they arrive, over the time span shown");
  limitsExceeded_ = new QLabel;
  limitsExceeded_->setStyleSheet("color: #c00000");
  limitsExceeded_->setWordWrap(true);
  auto* followRow = new QHBoxLayout;
  followRow->addWidget(followStatus_, 1);
  followRow->addWidget(followEnd_);
  followStatus_->setVisible(follow_);
  followEnd_->setVisible(follow_);
  limitsExceeded_->hide();
  peakTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  peakTable_->verticalHeader()->hide();
  // Room for some rows of peaks whatever the window's height.
  constexpr int kPeakRowsShown = 4;
  peakTable_->setMinimumHeight(peakTable_->horizontalHeader()->sizeHint().height() +
                               kPeakRowsShown * peakTable_->verticalHeader()->defaultSectionSize() +
                               2 * peakTable_->frameWidth() + peakTable_->horizontalScrollBar()->sizeHint().height());
  // Columns fitted to the first rows: measuring thousands would hold up the window.
  peakTable_->horizontalHeader()->setResizeContentsPrecision(100);
  auto* right = new QSplitter(Qt::Vertical);
  auto* plotPart = new QWidget;
  auto* plotLayout = new QVBoxLayout(plotPart);
  plotLayout->setContentsMargins(0, 0, 0, 0);
  plotLayout->addWidget(problem_);
  plotLayout->addLayout(progressRow);
  plotLayout->addLayout(followRow);
  plotLayout->addWidget(limitsExceeded_);
  plotLayout->addWidget(plot_, 1);
  plotLayout->addWidget(readout_);
  plotLayout->addWidget(gestureHint_);
  auto* exportRow = new QHBoxLayout;
  exportProgress_->setRange(0, 100);
  exportProgress_->setMaximumWidth(160);
  keepToOneLine(exportText_);
  exportRow->addWidget(exportProgress_);
  exportRow->addWidget(exportText_, 1);
  exportRow->addWidget(cancelExport_);
  for (QWidget* part : std::initializer_list<QWidget*>{exportProgress_, exportText_, cancelExport_}) part->hide();
  plotLayout->addLayout(exportRow);
  plotLayout->addWidget(status_);
  right->addWidget(plotPart);
  right->addWidget(peakTable_);
  // A fifth of the height for the peaks, however tall the window.
  right->setStretchFactor(0, 4);
  right->setStretchFactor(1, 1);
  right->setSizes({4000, 1000});
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(right, 1);

  // The boxes are set before any signal is connected, so this starts no reading; the showChoice at
  // the end starts the single first one.
  if (choice) {
    setBoxes(*choice);
  } else {
    // What a run offers at first: the first node, displacement, the last direction.
    quantityBoxes_[0]->setChecked(true);
    // directionCount - 1 is the last visible box: Y with two degrees of freedom, Z with three.
    directionBoxes_[static_cast<std::size_t>(directionCount - 1)]->setChecked(true);
    if (nodeList_->count() > 0) nodeList_->item(0)->setSelected(true);
  }

  connect(nodeText_, &QLineEdit::returnPressed, this, &HistoryViewer::selectTypedNodes);
  connect(nodeList_, &QListWidget::itemSelectionChanged, this, &HistoryViewer::showChoice);
  for (auto* box : quantityBoxes_) connect(box, &QCheckBox::toggled, this, &HistoryViewer::showChoice);
  for (auto* box : directionBoxes_) connect(box, &QCheckBox::toggled, this, &HistoryViewer::showChoice);
  connect(plot_, &PlotView::readoutChanged, readout_, &QLabel::setText);
  connect(pictureButton_, &QPushButton::clicked, this, &HistoryViewer::askForPicture);
  connect(cancelExport_, &QPushButton::clicked, this, [this] {
    if (export_) export_->cancel();
  });
  connect(&exportTimer_, &QTimer::timeout, this, &HistoryViewer::showExportProgress);
  connect(csvButton, &QPushButton::clicked, this, &HistoryViewer::askForCsv);
  connect(stopButton_, &QPushButton::clicked, this, &HistoryViewer::stopReading);
  connect(&progressTimer_, &QTimer::timeout, this, &HistoryViewer::showProgress);
  connect(followEnd_, &QCheckBox::toggled, this, &HistoryViewer::followEndToggled);
  // Following, the time axis spans the whole window from the start.
  if (follow_) plot_->setTimeSpan(std::pair<double, double>(tStart_, tEnd_));
  resize(1280, 800);
  plot_->setFocus();
  showChoice();
}

void HistoryViewer::setBoxes(const RunParameters& choice) {
  const bool quantities[] = {choice.wantDisplacement, choice.wantVelocity, choice.wantAcceleration, choice.wantPhasePlane};
  for (std::size_t q = 0; q < 4; ++q) quantityBoxes_[q]->setChecked(quantities[q]);
  for (std::size_t d = 0; d < 3; ++d) directionBoxes_[d]->setChecked(choice.wantDirection[d]);
  // The first selectedCount entries are the chosen nodes; each offered row is selected exactly
  // when its node is among them, and every other row is deselected.
  const auto chosen = choice.selectedNodes.begin() + choice.selectedCount;
  for (std::size_t row = 0; row < offeredNodes_.size(); ++row) {
    nodeList_->item(static_cast<int>(row))
        ->setSelected(std::find(choice.selectedNodes.begin(), chosen, offeredNodes_[row]) != chosen);
  }
}

HistoryViewer::~HistoryViewer() {
  // The export goes first; a running reader is then stopped and joined, so the thread ends before
  // watched_, readingProgress_ and this are destroyed.
  export_.reset();
  if (!reading()) return;
  watched_->stop();
  reader_.join();
}

void HistoryViewer::selectTypedNodes() {
  try {
    // Positions are 1-based into offeredNodes_, hence position - 1. A UsageError is thrown before
    // the list is touched, so bad text leaves the selection as it was.
    const auto positions = selectedPositions(nodeText_->text().toStdString(), offeredNodes_);
    // Blocked so that each setSelected does not start a reading; showChoice runs once after the
    // whole selection is set.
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

std::variant<RunParameters, Refusal> HistoryViewer::choice() const {
  RawChoice raw;
  raw.use = ChoiceUse::Plot;
  raw.start = tStart_;
  raw.end = tEnd_;
  raw.frequency = stepFrequency_;
  // Designated initializers must follow the field order of WantedQuantities, so the boxes are
  // taken by index: 2 is acceleration and 3 is phase plane, as in quantityNames.
  raw.quantities = WantedQuantities{.displacement = quantityBoxes_[0]->isChecked(),
                                    .velocity = quantityBoxes_[1]->isChecked(),
                                    .phasePlane = quantityBoxes_[3]->isChecked(),
                                    .acceleration = quantityBoxes_[2]->isChecked()};
  raw.directions = WantedDirections{directionBoxes_[0]->isChecked(), directionBoxes_[1]->isChecked(),
                                    directionBoxes_[2]->isChecked()};
  std::vector<std::int32_t> nodes;
  for (int row = 0; row < nodeList_->count(); ++row) {
    if (nodeList_->item(row)->isSelected()) nodes.push_back(offeredNodes_[static_cast<std::size_t>(row)]);
  }
  raw.nodes = std::move(nodes);
  return checkChoice(description_, raw).outcome;
}

void HistoryViewer::showChoice() {
  // A running reading is stopped rather than waited for. readingDone or followEnded then sees
  // choiceWaiting_ and reads the newest choice, so several quick changes lead to one new reading.
  if (reading()) {
    choiceWaiting_ = true;
    watched_->stop();
    return;
  }
  startReading();
}

void HistoryViewer::startReading() {
  auto checked = choice();
  if (const Refusal* refusal = std::get_if<Refusal>(&checked)) {
    // Nothing to read: the plot is emptied and says why.
    plot_->setFigure({});
    shownChoice_.reset();
    readout_->clear();
    problem_->setText(QString::fromStdString(refusal->text));
    fillPeakTable();
    return;
  }
  // Following takes its own path after the same choice check, with no percent progress.
  if (follow_) return startFollowing(std::get<RunParameters>(checked));
  watched_ = std::make_unique<WatchedReading>(files_);
  readingProgress_ = std::make_unique<ReadingProgress>();
  readChoice_ = std::get<RunParameters>(std::move(checked));
  // The thread copies the directory, description and parameters. It holds references to the
  // objects of watched_ and readingProgress_, which only a later startReading replaces, and that
  // happens only after this thread has been joined.
  reader_ = std::thread([this, &watched = *watched_, &progress = *readingProgress_, directory = workDirectory_,
                         description = description_, parameters = readChoice_] {
    ViewFigure view;
    try {
      view = readViewFigure(watched, directory, description, parameters, kViewerColumns, &progress);
    } catch (const std::exception& error) {
      // A failure becomes one entry in the figure's failures, so readingDone is still posted.
      view.failures.push_back({"the chosen histories", error.what()});
    }
    // Handed to the window's thread; dropped if the window is gone by then.
    QMetaObject::invokeMethod(this, [this, view = std::move(view)]() mutable { readingDone(std::move(view)); },
                              Qt::QueuedConnection);
  });
  // Shows the share at once; the timer then polls it every 100 ms.
  showProgress();
  for (QWidget* part : std::initializer_list<QWidget*>{progress_, progressText_, stopButton_}) part->show();
  progressTimer_.start(100);
}

void HistoryViewer::showProgress() {
  const int percent = readingProgress_->percent();
  progress_->setValue(percent);
  progressText_->setText(QString("Reading the results files: %1 %").arg(percent));
}

void HistoryViewer::stopReading() {
  if (!reading()) return;
  choiceWaiting_ = false;
  watched_->stop();
}

// Escape that no part of the window took (the plot takes it during a drag) stops a reading.
void HistoryViewer::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape || !reading()) return QWidget::keyPressEvent(event);
  stopReading();
}

void HistoryViewer::readingDone(ViewFigure view) {
  // The thread posts this call as its last step, so the join is short, and afterwards reading() is
  // false.
  reader_.join();
  progressTimer_.stop();
  for (QWidget* part : std::initializer_list<QWidget*>{progress_, progressText_, stopButton_}) part->hide();
  // A choice made during the reading wins: the view just read is dropped and the newest choice is
  // read.
  if (choiceWaiting_) {
    choiceWaiting_ = false;
    startReading();
    return;
  }
  // When the user stopped the reading (stopReading clears choiceWaiting_), the partial view is
  // dropped and the earlier plot is kept.
  if (watched_->stopped()) {
    problem_->setText("Reading stopped: the plot shows what was read before.");
    // The boxes and the list say what the plot shows, not what was given up.
    if (shownChoice_) {
      // Signals are held so that restoring the boxes starts no reading; with no shownChoice_, the
      // boxes keep the abandoned choice.
      const std::vector<QSignalBlocker> quiet = quietChoices();
      setBoxes(*shownChoice_);
    }
    return;
  }
  // A plot that already shows panels keeps its time range across the new figure; the first figure
  // takes the plot's own range.
  const double time0 = plot_->timeFrom(), time1 = plot_->timeTo();
  const bool zoomed = !plot_->figure().panels.empty();
  plot_->setFigure(std::move(view.figure), std::move(view.failures));
  if (zoomed) plot_->setTimeRange(time0, time1);
  shownChoice_ = readChoice_;
  // The values under the cursor were those of the picture before.
  readout_->clear();
  problem_->clear();
  fillPeakTable();
}

std::vector<QSignalBlocker> HistoryViewer::quietChoices() {
  std::vector<QSignalBlocker> quiet;
  // Each QSignalBlocker unblocks when it is destroyed, so the signals stay held as long as the
  // caller keeps the vector.
  quiet.emplace_back(nodeList_);
  for (auto* box : quantityBoxes_) quiet.emplace_back(box);
  for (auto* box : directionBoxes_) quiet.emplace_back(box);
  return quiet;
}

void HistoryViewer::startFollowing(const RunParameters& choice) {
  watched_ = std::make_unique<WatchedReading>(files_);
  reader_ = std::thread([this, &watched = *watched_, directory = workDirectory_, description = description_,
                         parameters = choice] {
    // Runs on the reader thread. It only replaces pendingFrame_ under the lock, and posts
    // showFrame only when no frame was pending, so at most one showFrame call is queued however
    // fast frames come.
    followFigure(watched, directory, description, parameters, kViewerColumns, *follow_, [this](FollowFrame frame) {
      const std::lock_guard lock(frameMutex_);
      const bool waiting = pendingFrame_.has_value();
      // A frame not shown yet gives way to the newer one, but not the figure the newer lacks.
      if (waiting && !frame.figure) frame.figure = std::move(pendingFrame_->figure);
      pendingFrame_ = std::move(frame);
      if (!waiting) QMetaObject::invokeMethod(this, [this] { showFrame(); }, Qt::QueuedConnection);
    });
    // Posted once followFigure returns, whether the run is complete, was stopped or ended with a
    // problem.
    QMetaObject::invokeMethod(this, [this] { followEnded(); }, Qt::QueuedConnection);
  });
  followStatus_->setText("Waiting for the results files");
  stopButton_->show();
}

void HistoryViewer::showFrame() {
  std::optional<FollowFrame> frame;
  {
    const std::lock_guard lock(frameMutex_);
    // The frame is swapped out under the lock and shown after the lock is released, so the reader
    // thread waits only for the swap.
    frame.swap(pendingFrame_);
  }
  if (!frame) return;
  // A problem frame ends the follow; the last figure and status line stay as they were.
  if (!frame->problem.empty()) {
    problem_->setText(QString::fromStdString(frame->problem));
    return;
  }
  followStatus_->setText(QString::fromStdString(frame->status));
  followStatus_->setToolTip(followStatus_->text());
  // A frame without a figure updates only the status line.
  if (!frame->figure) return;
  timeReached_ = frame->timeReached;
  const double time0 = plot_->timeFrom(), time1 = plot_->timeTo();
  const bool shown = !plot_->figure().panels.empty();
  plot_->setFigure(std::move(*frame->figure));
  // Following the end keeps the shown width and slides it to end at the last whole step: a view 2
  // s wide with timeReached_ 7.5 becomes 5.5 to 7.5.
  if (followEnd_->isChecked()) {
    plot_->setTimeRange(timeReached_ - (time1 - time0), timeReached_);
  } else if (shown) {
    plot_->setTimeRange(time0, time1);
  }
  fillPeakTable();
  QStringList crossed;
  for (const auto& panel : plot_->figure().panels) {
    for (const auto& line : panel.lines) {
      if (line.crossing) crossed << QString::fromStdString("limit exceeded: " + limitExceededText(*line.crossing));
    }
  }
  constexpr int kCrossingsSaid = 3;
  // At most three crossings are written out; five become three lines plus "and 2 more (see the
  // legends)".
  if (crossed.size() > kCrossingsSaid) {
    const auto more = crossed.size() - kCrossingsSaid;
    crossed.erase(crossed.begin() + kCrossingsSaid, crossed.end());
    crossed << QString("and %1 more (see the legends)").arg(more);
  }
  limitsExceeded_->setText(crossed.join('\n'));
  limitsExceeded_->setVisible(!crossed.isEmpty());
}

void HistoryViewer::followEnded() {
  reader_.join();
  stopButton_->hide();
  // Takes any frame still pending; a queued showFrame that runs later finds none and returns.
  showFrame();
  // A waiting choice restarts the follow, because startReading goes to startFollowing while
  // follow_ is set.
  if (choiceWaiting_) {
    choiceWaiting_ = false;
    startReading();
  } else if (watched_->stopped()) {
    followStatus_->setText(followStatus_->text() + " - following stopped");
  }
}

// Turned on over the whole window, it shows the latest tenth of it.
void HistoryViewer::followEndToggled(bool on) {
  if (!on) return;
  const double span = plot_->timeTo() - plot_->timeFrom();
  // The view counts as the whole window at 99.9% of tEnd_ - tStart_ or more, and then only the
  // last tenth is shown: a 0 to 10 window with timeReached_ 4 shows 3 to 4. A narrower view keeps
  // its width and ends at timeReached_.
  const bool whole = span >= static_cast<double>(tEnd_ - tStart_) * 0.999;
  plot_->setTimeRange(timeReached_ - (whole ? span / 10 : span), timeReached_);
}

void HistoryViewer::fillPeakTable() {
  peaks_.setFigure(plot_->figure());
  peakTable_->resizeColumnsToContents();
}

bool HistoryViewer::startPictureExport(const std::string& path) {
  // Returns false without starting anything while an export runs; the disabled button also keeps
  // the dialog from reaching here.
  if (export_) return false;
  // A name that is not a plot file name gets ".png"; the current scene and widget size are handed
  // over, so the export draws the view as it is now.
  const std::string name = isPlotFileName(path) ? path : path + ".png";
  export_ = std::make_unique<PictureExport>(files_, name, plot_->scene(), plot_->size(), this,
                                            [this](const ExportOutcome& outcome) { exportDone(outcome); });
  pictureButton_->setEnabled(false);
  status_->clear();
  showExportProgress();
  for (QWidget* part : std::initializer_list<QWidget*>{exportProgress_, exportText_, cancelExport_}) part->show();
  exportTimer_.start(100);
  return true;
}

void HistoryViewer::showExportProgress() {
  // Does nothing when no export runs, so a tick after exportDone is harmless.
  if (!export_) return;
  const int percent = export_->percent();
  exportProgress_->setValue(percent);
  exportText_->setText(QString::fromStdString("Exporting " + printableText(export_->path()) + ": ") +
                       QString("%1 %").arg(percent));
}

void HistoryViewer::exportDone(const ExportOutcome& outcome) {
  export_.reset();
  exportTimer_.stop();
  for (QWidget* part : std::initializer_list<QWidget*>{exportProgress_, exportText_, cancelExport_}) part->hide();
  pictureButton_->setEnabled(true);
  // A cancel writes nothing; a problem goes to the red problem line and clears the status;
  // otherwise the status names the file. The tooltip keeps the full text that the one-line label
  // may cut.
  if (outcome.cancelled) {
    status_->setText("Export cancelled: nothing written");
  } else if (!outcome.problem.empty()) {
    status_->clear();
    problem_->setText(QString::fromStdString(outcome.problem));
  } else {
    status_->setText(QString::fromStdString("Written: " + printableText(outcome.written)));
  }
  status_->setToolTip(status_->text());
}

std::string HistoryViewer::exportPicture(const std::string& path) {
  // Named as in startPictureExport, but painted and written here, on the window's thread.
  const std::string name = isPlotFileName(path) ? path : path + ".png";
  writePictureFile(files_, name, plot_->size(), [&](QPainter& painter, const QRectF& frame) { plot_->paintPanels(painter, frame); });
  return name;
}

std::string HistoryViewer::exportCsv(const std::string& path) {
  std::vector<const PlotLine*> lines;
  std::string text = "time";
  for (const auto& panel : plot_->figure().panels) {
    // Only panels with time on x are written, so the phase plane is left out; each column header
    // is the panel title and the line label.
    if (!panel.xIsTime) continue;
    for (const auto& line : panel.lines) {
      lines.push_back(&line);
      text += ',' + panel.title + ' ' + line.label;
    }
  }
  text += "\r\n";
  // A line reduced for the window keeps steps of its own: a row holds the times any line
  // keeps, each line's value where it has one at that time and an empty field where it has
  // none, so no value is written against another step's time.
  std::vector<float> times;
  for (const PlotLine* line : lines) {
    for (const float time : line->x) {
      // Only times inside the shown range are gathered; they are then sorted and made unique.
      if (time >= plot_->timeFrom() && time <= plot_->timeTo()) times.push_back(time);
    }
  }
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  // The DT of the first panel decides how times are written; with no lines there are no rows and
  // it is never used.
  const float DT = lines.empty() ? 0.0F : plot_->figure().panels.front().DT;
  for (const float time : times) {
    text += timeText(time, DT);
    for (const PlotLine* line : lines) {
      text += ',';
      // lower_bound needs each line's x in ascending order; only an exact match writes a value.
      // Lines with x {0, 0.02} and {0.01, 0.02} give rows "0,v,", "0.01,,v" and "0.02,v,v".
      const auto at = std::lower_bound(line->x.begin(), line->x.end(), time);
      if (at != line->x.end() && *at == time) text += shortestText(line->y[static_cast<std::size_t>(at - line->x.begin())]);
    }
    text += "\r\n";
  }
  const std::string name = withEnding(path, ".csv");
  writeWholeFile(files_, name, text);
  return name;
}

void HistoryViewer::askForPicture() {
  QString filter;
  const QString path = QFileDialog::getSaveFileName(this, "Export the view", QString::fromStdString(workDirectory_),
                                                    "PNG (*.png);;SVG (*.svg);;PDF (*.pdf)", &filter);
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  // The ending of the kind chosen in the dialog, where the name has none of its own.
  const std::string ending = filter.startsWith("SVG") ? ".svg" : filter.startsWith("PDF") ? ".pdf" : ".png";
  const std::string name = path.toStdString();
  startPictureExport(isPlotFileName(name) ? name : name + ending);
}

void HistoryViewer::askForCsv() {
  const QString path = QFileDialog::getSaveFileName(this, "Export the lines", QString::fromStdString(workDirectory_),
                                                    "CSV (*.csv)");
  if (path.isEmpty()) return;
  // CSV is written at once on the window's thread, with no progress bar or cancel.
  tellExport([&] { return exportCsv(path.toStdString()); });
}

void HistoryViewer::tellExport(const std::function<std::string()>& write) {
  try {
    status_->setText(QString::fromStdString("Written: " + printableText(write())));
    status_->setToolTip(status_->text());
  } catch (const FatalError& error) {
    status_->clear();
    problem_->setText(QString::fromStdString(error.what()));
  }
}

}  // namespace qtv
