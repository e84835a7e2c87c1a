#pragma once
// The history viewer: a window that shows the histories of chosen nodes straight from the
// results files of a work directory, before any extraction. Nodes are chosen in a list of the
// nodes the dialog offers, or by typing their numbers and ranges; quantities and directions
// are toggled; the plot zooms and pans; a table lists the peaks of the lines shown; the view
// exports to PNG, SVG or PDF (on a thread of its own, with its progress and a cancel) and its
// lines to CSV. The results are read on a thread of their
// own, with the share read shown in percent and a button (or Escape) that stops it; the plot
// is drawn on a thread of its own too, so the window answers all along. Following a run, the
// plot grows as the solver writes the steps, over the whole window from the start, with a
// status line under it and a mode that keeps the latest steps in view.
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "dialog/choice.h"
#include "extraction/run_parameters.h"
#include "platform/file_system.h"
#include "input/analysis_description.h"
#include "view/followed_figure.h"
#include "view/peak_table_model.h"
#include "view/picture_export.h"
#include "view/plot_view.h"
#include "view/reading_progress.h"
#include "view/view_figure.h"
#include "view/watched_reading.h"

namespace qtv {

class HistoryViewer : public QWidget {
  Q_OBJECT
 public:
  // Opens on `choice` (its nodes, quantities, directions and time window) when given, otherwise
  // on the first node's displacement in the last direction over the whole record. With
  // `follow`, which must outlive the viewer, the run is followed as the solver writes it.
  HistoryViewer(FileSystem& files, std::string workDirectory, AnalysisDescription description,
                const std::optional<RunParameters>& choice = std::nullopt, const FollowSource* follow = nullptr,
                QWidget* parent = nullptr);
  ~HistoryViewer() override;

  PlotView& plot() { return *plot_; }
  QListWidget& nodeList() { return *nodeList_; }
  QLineEdit& nodeText() { return *nodeText_; }
  // d, v, a, p
  QCheckBox& quantityBox(int quantity) { return *quantityBoxes_[static_cast<std::size_t>(quantity)]; }
  // x, y, z (z only with three degrees of freedom per node)
  QCheckBox& directionBox(int direction) { return *directionBoxes_[static_cast<std::size_t>(direction)]; }
  QTableView& peakTable() { return *peakTable_; }
  // One line under the plot, of fixed height, whatever the number of lines.
  QLabel& readout() { return *readout_; }
  QLabel& gestureHint() { return *gestureHint_; }
  QLabel& problem() { return *problem_; }
  // Where the last export went.
  QLabel& status() { return *status_; }
  QPushButton& stopButton() { return *stopButton_; }
  QLabel& progressText() { return *progressText_; }
  // True while the results are being read (or, following, until the run is complete).
  bool reading() const { return reader_.joinable(); }
  // Following a run: the status line, the toggle that keeps the latest steps in view (key F),
  // and the histories that went beyond their limits.
  QLabel& followStatus() { return *followStatus_; }
  QCheckBox& followEndBox() { return *followEnd_; }
  QLabel& limitsExceeded() { return *limitsExceeded_; }

  // The view as shown, into a PNG, SVG or PDF file of the widget's size (".png" added to a name
  // without one of these endings), put in place as writePictureFile does. Returns the name
  // written; throws FatalError naming the file.
  std::string exportPicture(const std::string& path);
  // The same on a thread of its own, the window answering all along: under the plot the share
  // done and a button that cancels it (nothing is written then); the window tells where it
  // wrote or why it could not. One export at a time: false, starting nothing, while one runs.
  bool startPictureExport(const std::string& path);
  bool exporting() const { return export_ != nullptr; }
  QPushButton& cancelExportButton() { return *cancelExport_; }
  QLabel& exportProgressText() { return *exportText_; }
  // The lines of the time panels over the time range shown: a header "time,<line>,..." and one
  // row per step, numbers in their shortest text, into `path` (".csv" added when it does not
  // end so); put in place as writeWholeFile does. Returns the name written; throws FatalError
  // naming the file.
  std::string exportCsv(const std::string& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void selectTypedNodes();
  // The boxes and the list, checked as every choice is: the parameters to read, or why not.
  std::variant<RunParameters, Refusal> choice() const;
  // Ticks the boxes and selects the nodes of `choice`.
  void setBoxes(const RunParameters& choice);
  // The boxes and the list, their signals held while the vector lives.
  std::vector<QSignalBlocker> quietChoices();
  // Reads the chosen nodes' histories again on the reading thread, then redraws; a choice made
  // while a reading runs stops it and is read after it.
  void showChoice();
  void startReading();
  void readingDone(ViewFigure view);
  void startFollowing(const RunParameters& choice);
  // Shows the newest frame the follow handed over.
  void showFrame();
  void followEnded();
  void followEndToggled(bool on);
  void stopReading();
  void showProgress();
  void fillPeakTable();
  void askForPicture();
  void askForCsv();
  // Runs an export; tells where it wrote, or why it could not.
  void tellExport(const std::function<std::string()>& write);
  void showExportProgress();
  void exportDone(const ExportOutcome& outcome);

  FileSystem& files_;
  std::string workDirectory_;
  AnalysisDescription description_;
  std::vector<std::int32_t> offeredNodes_;
  // The time window read: the choice's, or the whole record.
  float tStart_, tEnd_;
  std::int32_t stepFrequency_ = 1;
  QListWidget* nodeList_;
  QLineEdit* nodeText_;
  std::array<QCheckBox*, 4> quantityBoxes_{};
  std::array<QCheckBox*, 3> directionBoxes_{};
  PlotView* plot_;
  QLabel* readout_;
  QLabel* gestureHint_;
  QLabel* problem_;
  QLabel* status_;
  QProgressBar* progress_;
  QLabel* progressText_;
  QPushButton* stopButton_;
  QTableView* peakTable_;
  PeakTableModel peaks_;
  QTimer progressTimer_;
  std::unique_ptr<WatchedReading> watched_;
  std::unique_ptr<ReadingProgress> readingProgress_;
  std::thread reader_;
  bool choiceWaiting_ = false;
  // The choice being read, and the one the plot shows.
  RunParameters readChoice_;
  std::optional<RunParameters> shownChoice_;
  const FollowSource* follow_;
  QLabel* followStatus_ = nullptr;
  QCheckBox* followEnd_ = nullptr;
  QLabel* limitsExceeded_ = nullptr;
  float timeReached_ = 0;
  QPushButton* pictureButton_;
  QProgressBar* exportProgress_;
  QLabel* exportText_;
  QPushButton* cancelExport_;
  QTimer exportTimer_;
  std::unique_ptr<PictureExport> export_;
  // The newest frame not shown yet: a newer one replaces it, so frames never pile up.
  std::mutex frameMutex_;
  std::optional<FollowFrame> pendingFrame_;
};

}  // namespace qtv
