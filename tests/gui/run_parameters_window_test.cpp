// The run parameters dialog in a real window: what the user sees first, and what clicking and
// typing put into the run parameters.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "dialog/dialog_template.h"
#include "description_fixture.h"
#include "dialog/run_parameters_dialog.h"
#include "gui_test_support.h"
#include "ui/qt/qt_dialog.h"
#include "dialog/dialog_facility.h"

namespace qtv {
namespace {

using test::whenModalShown;

// A Console that keeps every written line and prompt in lines, reads no input (readLine gives
// nullopt) and returns at once from waitForKey. The tests expect lines to stay empty, so the
// dialog path writes nothing to the console.
class RecordingConsole final : public Console {
 public:
  void writeLine(std::string_view text) override { lines.emplace_back(text); }
  void writePrompt(std::string_view text) override { lines.emplace_back(text); }
  std::optional<std::string> readLine() override { return std::nullopt; }
  void waitForKey() override {}
  std::vector<std::string> lines;
};

// describe()'s description in the language whose flag is `language`.
AnalysisDescription sampleDescription(std::int32_t nodeCount, std::int32_t dofPerNode,
                                      const std::vector<std::int32_t>& restrained, char language) {
  // Starts from the fixture's description (DT 0.01, TT 10, 1001 steps) with nodeCount nodes and
  // the listed nodes fully restrained.
  AnalysisDescription description = describe(nodeCount, dofPerNode, restrained);
  // Only the first character of the language field is overwritten. The cases below show 'R' and
  // 'r' giving the Romanian texts, and 'E' and a blank giving the English ones.
  description.languageText[0] = language;
  return description;
}

// The shown form, read back as the user sees it.
struct ShownForm {
  // Texts of the summary label and the three edit boxes, exactly as displayed.
  QString summary, startTime, endTime, stepFrequency;
  std::vector<bool> checked;  // Displacement, Velocity, Phase Plane, Acceleration, X, Y, Z
  // Whether the Z direction box can be clicked. In the cases below it is enabled only for three
  // directions per node.
  bool zEnabled = false;
  // Node list rows in display order, with trailing blanks removed.
  QStringList items;
  // Starts true, so a check that no node is selected passes only after readForm has actually read
  // the list's selection.
  bool anySelected = true;
};

// Reads each control straight from the live Qt widget found by its control id, so the assertions
// test what is shown rather than what was passed in. Each control must have the widget type it is
// cast to.
ShownForm readForm(QtDialog& dialog) {
  ShownForm form;
  form.summary = qobject_cast<QLabel*>(dialog.control(IDC_SUMMARY))->text();
  form.startTime = qobject_cast<QLineEdit*>(dialog.control(IDC_START_TIME))->text();
  form.endTime = qobject_cast<QLineEdit*>(dialog.control(IDC_END_TIME))->text();
  form.stepFrequency = qobject_cast<QLineEdit*>(dialog.control(IDC_STEP_FREQUENCY))->text();
  // Same order as ShownForm::checked, so the expected vectors list the four quantity boxes, then
  // X, Y and Z.
  for (const int id : {IDC_DISPLACEMENT, IDC_VELOCITY, IDC_PHASE_PLANE, IDC_ACCELERATION, IDC_DOF_X, IDC_DOF_Y,
                       IDC_DOF_Z}) {
    form.checked.push_back(qobject_cast<QCheckBox*>(dialog.control(id))->isChecked());
  }
  form.zEnabled = dialog.control(IDC_DOF_Z)->isEnabled();
  auto* list = qobject_cast<QListView*>(dialog.control(IDC_NODES));
  // Row 0 of the model is the first item shown, and column 0 holds the item text.
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    QString item = list->model()->index(row, 0).data().toString();
    while (item.endsWith(QLatin1Char(' '))) item.chop(1);  // items may come as blank-padded fields
    form.items << item;
  }
  form.anySelected = list->selectionModel()->hasSelection();
  return form;
}

// Each case opens the dialog, reads the form as first shown, then cancels with Escape, so nothing
// the user could change is touched.
TEST(RunParametersWindowTest, InitialStateInBothLanguagesAndBothDirectionCounts) {
  const QString english =
      " Motion History is calculated with:\n Time Step DT = 0.01 up to time TT = 10.\n (1000 steps)";
  const QString romanian =
      " Istoria miscarii este calculata cu:\n Pasul de timp DT = 0.01 pana la timpul TT = 10.\n (1000 pasi)";
  struct Case {
    char language;
    std::int32_t dofPerNode;
    QString summary;
    std::vector<bool> checked;
    bool zEnabled;
  };
  // Both languages with two and three directions, plus one case with a single direction. The
  // expected direction box is the last one a node has: Y for two, Z for three, X for one.
  // Displacement alone among the quantities starts checked.
  const std::vector<Case> cases{
      {'E', 2, english, {true, false, false, false, false, true, false}, false},
      {'r', 2, romanian, {true, false, false, false, false, true, false}, false},
      {' ', 3, english, {true, false, false, false, false, false, true}, true},
      {'R', 3, romanian, {true, false, false, false, false, false, true}, true},
      {'E', 1, english, {true, false, false, false, true, false, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("language '") + c.language + "', dofPerNode " + std::to_string(c.dofPerNode));
    // Five nodes with nodes 1 and 5 restrained, so the list should show only the free nodes 2, 3
    // and 4.
    const AnalysisDescription description = sampleDescription(5, c.dofPerNode, {1, 5}, c.language);
    RunParameters parameters;
    parameters.tStart = -7;  // the handler runs only on the user's changes
    QtDialog dialog;
    RecordingConsole console;
    ShownForm form;
    // The callback runs once the modal window is on screen and must close it, because
    // showRunParametersDialog returns only when the form is closed.
    whenModalShown([&](QWidget*) {
      form = readForm(dialog);
      // Escape closes the form as Cancel.
      QTest::keyClick(dialog.control(IDC_START_TIME), Qt::Key_Escape);
    });
    EXPECT_EQ(showRunParametersDialog(dialog, console, description, parameters), kDialogCancel);
    // The fixture's 1001 steps appear as "(1000 steps)" in the summary.
    EXPECT_EQ(form.summary, c.summary);
    EXPECT_EQ(form.startTime, "0.0");
    EXPECT_EQ(form.endTime, "10.");
    EXPECT_EQ(form.stepFrequency, "1");
    EXPECT_EQ(form.checked, c.checked);
    EXPECT_EQ(form.zEnabled, c.zEnabled);
    EXPECT_EQ(form.items, (QStringList{"2", "3", "4"}));
    EXPECT_FALSE(form.anySelected);
    // tStart still holding -7 shows that filling the form and cancelling wrote nothing into
    // parameters.
    EXPECT_EQ(parameters.tStart, -7);
    EXPECT_EQ(parameters.selectedCount, 0);
    EXPECT_EQ(dialog.window(), nullptr);  // released after the attempt
    EXPECT_TRUE(console.lines.empty());
  }
}

// The callback types and clicks through the form and records parameters after each action, showing
// that the handler writes them as the user acts, not only on OK.
TEST(RunParametersWindowTest, TheUsersTypingAndClicksBecomeTheRunParameters) {
  const AnalysisDescription description = sampleDescription(5, 2, {1, 5}, 'E');
  RunParameters parameters;
  QtDialog dialog;
  RecordingConsole console;
  std::vector<float> startTimes;
  std::vector<std::vector<std::int32_t>> selections;
  whenModalShown([&](QWidget*) {
    QWidget* startTime = dialog.control(IDC_START_TIME);
    startTime->setFocus();
    // Ctrl+A selects the shown "0.0", so the first key replaces it.
    QTest::keyClick(startTime, Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("2.5")) {
      QTest::keyClick(startTime, key);
      // Traced: "2" gives 2.0, "2." still reads as 2.0, and "2.5" gives 2.5, matching the expected
      // {2.0, 2.0, 2.5}.
      startTimes.push_back(parameters.tStart);
    }
    QTest::mouseClick(dialog.control(IDC_VELOCITY), Qt::LeftButton);
    QTest::mouseClick(dialog.control(IDC_PHASE_PLANE), Qt::LeftButton);
    QTest::mouseClick(dialog.control(IDC_DOF_X), Qt::LeftButton);
    // X is switched on and Y keeps its initial check, while this click changes nothing. That gives
    // wantDirection {true, true, false}.
    QTest::mouseClick(dialog.control(IDC_DOF_Z), Qt::LeftButton);  // disabled with two directions
    auto* list = qobject_cast<QListView*>(dialog.control(IDC_NODES));
    // Rows 2 and 0 are nodes 4 and 2. Each click adds to the selection rather than replacing it.
    for (const int row : {2, 0}) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
      // Only the first selectedCount entries of selectedNodes count. They come in list order, so
      // after both clicks they are {2, 4}, not the click order {4, 2}.
      selections.emplace_back(parameters.selectedNodes.begin(),
                              parameters.selectedNodes.begin() + parameters.selectedCount);
    }
    QTest::mouseClick(dialog.control(kDialogOk), Qt::LeftButton);
  });
  EXPECT_EQ(showRunParametersDialog(dialog, console, description, parameters), kDialogOk);
  EXPECT_EQ(startTimes, (std::vector<float>{2.0f, 2.0f, 2.5f}));
  EXPECT_EQ(selections, (std::vector<std::vector<std::int32_t>>{{4}, {2, 4}}));
  EXPECT_EQ(parameters.tStart, 2.5f);
  EXPECT_EQ(parameters.tEnd, 10.0f);
  EXPECT_EQ(parameters.stepFrequency, 1);
  EXPECT_TRUE(parameters.wantDisplacement);
  EXPECT_TRUE(parameters.wantVelocity);
  EXPECT_TRUE(parameters.wantPhasePlane);
  EXPECT_FALSE(parameters.wantAcceleration);
  EXPECT_EQ(parameters.wantDirection, (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(parameters.selectedCount, 2);
  // selectedNodes keeps one slot per listed node, three here, and the slot past selectedCount
  // holds 0.
  EXPECT_EQ(parameters.selectedNodes, (std::vector<std::int32_t>{2, 4, 0}));
}

// The window may be made larger: the node list grows with it, what lies right of the list or
// below it moves along, the rest stays; it never gets smaller than the form. Under the list a
// line counts the selected nodes.
TEST(RunParametersWindowTest, TheNodeListGrowsWithTheWindowAndCountsTheSelection) {
  // 334 nodes with node 1 restrained leave 333 in the list, the total shown in the count line.
  const AnalysisDescription description = sampleDescription(334, 3, {1}, 'E');
  RunParameters parameters;
  QtDialog dialog;
  RecordingConsole console;
  // The window grows by 200 px in width and 300 px in height.
  const QSize growth(200, 300);
  std::map<int, QRect> before, after;
  QSize templateSize, smallest;
  QStringList counts;
  whenModalShown([&](QWidget* window) {
    const int ids[] = {IDC_NODES, kDialogOk, kDialogCancel, IDC_DOF_X, IDC_SUMMARY, IDC_START_TIME};
    for (const int id : ids) before[id] = dialog.control(id)->geometry();
    // The count line is found by its object name, not by a control id.
    auto* count = window->findChild<QLabel*>("selectedCount");
    counts << count->text();
    auto* list = qobject_cast<QListView*>(dialog.control(IDC_NODES));
    // Clicking rows 0 and 5 selects two nodes, turning "0 of 333 selected" into "2 of 333
    // selected".
    for (const int row : {0, 5}) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    counts << count->text();
    const QRect countBefore = count->geometry();
    templateSize = window->size();
    // After this resize, the list keeps its top left corner and grows by the full 200 x 300. OK
    // moves right and down, Cancel only down, and the X box only right, while the summary and
    // start time stay put.
    window->resize(templateSize + growth);
    for (const int id : ids) after[id] = dialog.control(id)->geometry();
    EXPECT_EQ(count->geometry(), countBefore.translated(0, growth.height()));
    // Asking for half the size gives back the template size, which is the window's minimum.
    window->resize(templateSize / 2);
    smallest = window->size();
    QTest::mouseClick(dialog.control(kDialogCancel), Qt::LeftButton);
  });
  EXPECT_EQ(showRunParametersDialog(dialog, console, description, parameters), kDialogCancel);
  EXPECT_EQ(counts, (QStringList{"0 of 333 selected", "2 of 333 selected"}));
  EXPECT_EQ(after[IDC_NODES], QRect(before[IDC_NODES].topLeft(), before[IDC_NODES].size() + growth));
  EXPECT_EQ(after[kDialogOk], before[kDialogOk].translated(growth.width(), growth.height()));
  EXPECT_EQ(after[kDialogCancel], before[kDialogCancel].translated(0, growth.height()));
  EXPECT_EQ(after[IDC_DOF_X], before[IDC_DOF_X].translated(growth.width(), 0));
  EXPECT_EQ(after[IDC_SUMMARY], before[IDC_SUMMARY]);
  EXPECT_EQ(after[IDC_START_TIME], before[IDC_START_TIME]);
  EXPECT_EQ(smallest, templateSize);
}

// Every static text shows the whole of its text in its box: the summary's three lines in both
// languages, with a long TT too, and the two labels that wrap.
TEST(RunParametersWindowTest, EveryStaticTextIsShownWhole) {
  // Each case sets DT, TT and stepCount, then checks every StaticText of the template. TT
  // 1234.5678 must show as "1234.568" and 10 as "10.".
  struct Case {
    char language;
    float DT, TT;
    std::int32_t stepCount;
    QString tt;
  };
  const std::vector<Case> cases{
      {'E', 0.01f, 10.0f, 1001, "TT = 10."},
      {'R', 0.01f, 10.0f, 1001, "TT = 10."},
      {'E', 0.00125f, 1234.5678f, 987655, "TT = 1234.568"},
      {'R', 0.00125f, 1234.5678f, 987655, "TT = 1234.568"},
  };
  // The template's control list gives each static text's index, which controlAt takes.
  const DialogTemplate& form = runParametersTemplate();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("language ") + c.language + ", " + c.tt.toStdString());
    AnalysisDescription description = sampleDescription(3, 2, {}, c.language);
    description.DT = c.DT;
    description.TT = c.TT;
    description.stepCount = c.stepCount;
    RunParameters parameters;
    QtDialog dialog;
    RecordingConsole console;
    std::vector<std::string> cut;
    QString summary;
    whenModalShown([&](QWidget*) {
      for (std::size_t i = 0; i < form.controls.size(); ++i) {
        if (form.controls[i].kind != ControlKind::StaticText) continue;
        auto* label = qobject_cast<QLabel*>(dialog.controlAt(i));
        const QRect box = label->contentsRect();
        // The text is wrapped to the label's own box with its alignment. If this rect reaches
        // outside the box, or the font was shrunk below 5 points, the text counts as cut.
        const QRect needed =
            QFontMetrics(label->font(), label).boundingRect(box, int(label->alignment()) | Qt::TextWordWrap, label->text());
        if (!box.contains(needed) || label->font().pointSizeF() < 5) cut.push_back(label->text().toStdString());
      }
      summary = qobject_cast<QLabel*>(dialog.control(IDC_SUMMARY))->text();
      QTest::keyClick(dialog.control(IDC_START_TIME), Qt::Key_Escape);
    });
    EXPECT_EQ(showRunParametersDialog(dialog, console, description, parameters), kDialogCancel);
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_TRUE(summary.contains(c.tt)) << summary.toStdString();
    // Two line breaks keep the summary at three lines, however long TT is written.
    EXPECT_EQ(summary.count(QLatin1Char('\n')), 2);
  }
}

// Renders the filled form for reviewers: build/artifacts/qtv_dialog*.png.
TEST(RunParametersWindowTest, RendersTheFilledFormToAnImage) {
  // One image per language, each with 40 nodes and nodes 1, 2 and 40 restrained, saved as a PNG in
  // QTV_ARTIFACT_DIR.
  for (const auto& [language, file] : {std::pair{'E', "qtv_dialog.png"}, std::pair{'R', "qtv_dialog_ro.png"}}) {
    const AnalysisDescription description = sampleDescription(40, 3, {1, 2, 40}, language);
    RunParameters parameters;
    QtDialog dialog;
    RecordingConsole console;
    QImage image;
    QSize windowSize;
    whenModalShown([&](QWidget* window) {
      windowSize = window->size();
      // grab() paints the window as shown while the modal loop runs. The image is in device
      // pixels, hence the size check against the window size times devicePixelRatio.
      image = window->grab().toImage();
      QTest::mouseClick(dialog.control(kDialogCancel), Qt::LeftButton);
    });
    EXPECT_EQ(showRunParametersDialog(dialog, console, description, parameters), kDialogCancel);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), windowSize * image.devicePixelRatio());
    // mkpath creates the artifact directory and its parents as needed, and succeeds if the
    // directory already exists.
    ASSERT_TRUE(QDir().mkpath(QTV_ARTIFACT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(QTV_ARTIFACT_DIR "/") + file));
  }
}

}  // namespace
}  // namespace qtv
