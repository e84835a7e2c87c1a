/*
 * Tests the Qt message box and file-open box by answering each modal as soon as it appears.
 * whenModalShown takes a callback that inspects the modal widget, records what it shows, then
 * clicks, types, closes or accepts it, so the blocking show or choose call can return. The
 * callback must be set up before the call that opens the box, because that call does not return
 * until the box closes. Message box cases compare the recorded caption, text, icon and buttons and
 * the answer returned. File box cases compare the offered title, folder, filter, mode and name
 * field, and the path returned.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "ui/qt/qt_file_open_box.h"
#include "ui/qt/qt_message_box.h"

namespace qtv {
namespace {

using test::whenModalShown;

// What a message box showed, taken when it opens, before `act` answers it.
struct ShownBox {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Copies the box's state into shown before act runs, because act answers and closes the box. shown
// is captured by reference, so it must outlive the show call it watches. A failed ASSERT_NE
// returns only from the lambda, so act is skipped when the modal is not a QMessageBox.
void takeBoxWhenShown(ShownBox& shown, std::function<void(QMessageBox*)> act) {
  whenModalShown([&shown, act = std::move(act)](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
    act(box);
  });
}

TEST(QtMessageBoxTest, ShowsAStopBoxWithRetryAndCancel) {
  struct Case {
    const char* name;
    std::function<void(QMessageBox*)> act;
    MessageBoxAnswer expected;
  };
  // Enter gives Retry, so Retry must be the box's default button. Escape and the close box both
  // give Cancel.
  const std::vector<Case> cases{
      {"Retry", [](QMessageBox* box) { box->button(QMessageBox::Retry)->click(); }, MessageBoxAnswer::Retry},
      {"Cancel", [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); }, MessageBoxAnswer::Cancel},
      {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, MessageBoxAnswer::Retry},
      {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, MessageBoxAnswer::Cancel},
      {"close box", [](QMessageBox* box) { box->close(); }, MessageBoxAnswer::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownBox shown;
    takeBoxWhenShown(shown, c.act);
    QtMessageBox messageBox;
    EXPECT_EQ(messageBox.show(" Not all the needed files exist in this directory.\n Retry for another Browse.",
                              "QTV Message"),
              c.expected);
    EXPECT_EQ(shown.caption, "QTV Message");
    EXPECT_EQ(shown.text, " Not all the needed files exist in this directory.\n Retry for another Browse.");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, QMessageBox::Retry | QMessageBox::Cancel);
  }
}

TEST(QtMessageBoxTest, AFatalErrorShowsACriticalBoxWithOk) {
  ShownBox shown;
  takeBoxWhenShown(shown, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
  // Nothing is returned to check here. The Ok click in the callback is what lets this call come
  // back.
  showFatalErrorBox("/w/u2.unf: cannot open: No such file or directory");
  EXPECT_EQ(shown.caption, "QTV: ERROR");
  EXPECT_EQ(shown.text, "/w/u2.unf: cannot open: No such file or directory");
  EXPECT_EQ(shown.icon, QMessageBox::Critical);
  EXPECT_EQ(shown.buttons, QMessageBox::Ok);
}

class QtFileOpenBoxTest : public testing::Test {
 protected:
  // Each test gets a fresh temporary folder holding models/comdin.dat. Opening the file for
  // writing creates it empty, and it closes when file goes out of scope, so the cases have an
  // existing file to pick.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("models"));
    QFile file(folder.filePath("models/comdin.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  // Encodes with QFile::encodeName, giving the 8-bit form that requests carry and that choose
  // returns, so results compare byte for byte.
  std::string path(const char* name) const { return QFile::encodeName(folder.filePath(name)).toStdString(); }

  // Every request uses the same title and a single filter, "All files" with pattern "*", opening
  // at models. Only the previous file name varies.
  FileOpenRequest request(std::string fileName) const {
    return {"Select Any File in the Work Directory", "All files", "*", path("models"), std::move(fileName)};
  }

  // Types `name` into the name field and confirms it as the Open button does.
  static void typeAndOpen(QFileDialog* box, const QString& name) {
    // The lookup relies on the dialog being Qt's own widget-based one, whose name field has this
    // object name.
    auto* field = box->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    field->setText(name);
    // accept runs QFileDialog's own check of the typed name, as the Open button does, rather than
    // closing the dialog outright.
    QMetaObject::invokeMethod(box, "accept");
  }

  QTemporaryDir folder;
  QtFileOpenBox fileOpenBox;
};

TEST_F(QtFileOpenBoxTest, OffersTheRequestedSettings) {
  struct Case {
    const char* name;
    FileOpenRequest request;
    QString folder;
    QString nameField;
  };
  // A copy of the plain request whose initial folder does not exist.
  FileOpenRequest missing = request("");
  missing.initialFolder = path("no such folder");
  const std::vector<Case> cases{
      {"first selection", request(""), folder.filePath("models"), ""},
      {"previous file name", request("u01.unf"), folder.filePath("models"), "u01.unf"},
      {"previous full path", request(path("models/comdin.dat")), folder.filePath("models"), "comdin.dat"},
      {"previous file elsewhere", request(path("other.txt")), folder.path(), "other.txt"},
      // A missing folder opens the current directory and puts nothing in the name field.
      {"missing initial folder", missing, QDir::currentPath(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFileDialog* seen = nullptr;
    QString title, directory, nameField;
    QStringList filters;
    // Starts at a mode other than AnyFile, so a stale value cannot pass the check.
    QFileDialog::FileMode mode = QFileDialog::Directory;
    whenModalShown([&](QWidget* modal) {
      seen = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(seen, nullptr);
      title = seen->windowTitle();
      directory = seen->directory().absolutePath();
      filters = seen->nameFilters();
      mode = seen->fileMode();
      nameField = seen->findChild<QLineEdit*>("fileNameEdit")->text();
      // Rejecting makes choose return std::nullopt, which the next check expects.
      seen->reject();
    });
    EXPECT_EQ(fileOpenBox.choose(c.request), std::nullopt);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(title, "Select Any File in the Work Directory");
    EXPECT_EQ(directory, c.folder);
    EXPECT_EQ(filters, QStringList{"All files (*)"});
    EXPECT_EQ(mode, QFileDialog::AnyFile);
    EXPECT_EQ(nameField, c.nameField);
  }
}

// Size, type and date are shown whole once the folder has been read.
TEST_F(QtFileOpenBoxTest, DetailColumnsAreNotCut) {
  std::vector<std::pair<int, int>> widthAndNeed;
  whenModalShown([&](QWidget* modal) {
    auto* box = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(box, nullptr);
    auto* view = box->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    // The file system model lists the folder asynchronously, so this waits up to 5000 ms for its
    // first row before measuring anything.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000));
    QTest::qWait(50);  // the columns follow the folder's loaded signal
    // Column 0, the name, is skipped. The remaining columns are checked against the widest size
    // hint among their cells; the test expects exactly three of them.
    for (int column = 1; column < view->model()->columnCount(); ++column) {
      int need = 0;
      for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        need = std::max(need, view->sizeHintForIndex(view->model()->index(row, column, view->rootIndex())).width());
      }
      widthAndNeed.emplace_back(view->columnWidth(column), need);
    }
    box->reject();
  });
  fileOpenBox.choose(request(""));
  ASSERT_EQ(widthAndNeed.size(), 3u);
  for (const auto& [width, need] : widthAndNeed) EXPECT_GE(width, need);
}

TEST_F(QtFileOpenBoxTest, GivesTheFullPathOfAnExistingOrNewFile) {
  // An existing file, a name without a suffix and a file that does not exist all come back as
  // models/ plus the name, with nothing added.
  for (const char* name : {"comdin.dat", "notes without dot", "new.txt"}) {
    SCOPED_TRACE(name);
    whenModalShown([&](QWidget* modal) { typeAndOpen(qobject_cast<QFileDialog*>(modal), name); });
    EXPECT_EQ(fileOpenBox.choose(request("")), path("models/") + name);
  }
}

TEST_F(QtFileOpenBoxTest, AFileInAMissingFolderKeepsTheBoxOpen) {
  bool stayedOpen = false;
  QString warning;
  whenModalShown([&](QWidget* modal) {
    auto* box = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(box, nullptr);
    // The warning runs its own modal loop inside the confirmation; it is closed once it shows.
    QTimer closer;
    // Accepting a name in a missing folder blocks inside the warning's modal loop. This timer,
    // polling every 10 ms, is the only code that runs there: it records the warning's text and
    // closes it, so typeAndOpen can return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        warning = message->text();
        message->close();
        closer.stop();
      }
    });
    closer.start(10);
    typeAndOpen(box, "no such folder/comdin.dat");
    // The box must still be showing and not accepted after the warning.
    stayedOpen = box->isVisible() && box->result() != QDialog::Accepted;
    // A valid name then accepts, and choose returns its full path.
    typeAndOpen(box, "comdin.dat");
  });
  EXPECT_EQ(fileOpenBox.choose(request("")), path("models/comdin.dat"));
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(warning.contains("no such folder")) << warning.toStdString();
}

}  // namespace
}  // namespace qtv
