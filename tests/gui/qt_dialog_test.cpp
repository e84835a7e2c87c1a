/*
 * Tests QtDialog, which builds a Qt form from the run-parameters dialog template. The tests cover
 * dialog-unit-to-pixel conversion through DialogBaseUnits taken from the font, and the kind,
 * caption and place of every template control. They also cover styles, stacking, tab order, text
 * padding and cutting, the id that each way of closing returns, and centring on screen.
 * QtDialogTest opens the template before each test. Controls are reached by template index through
 * controlAt or by id through control. Tests that need real geometry or hits show the form without
 * a modal loop. Tests that close it set up a whenModalShown callback before runModal, which blocks
 * until the form closes.
 */
#include "ui/qt/qt_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "dialog/dialog_template.h"
#include "gui_test_support.h"
#include "text/number_text.h"
#include "dialog/dialog_facility.h"

namespace qtv {
namespace {

using test::whenModalShown;

TEST(DialogBaseUnitsTest, ConvertsDialogUnitsToRoundedPixels) {
  // Worked through with {6, 13}: x = 161·6/4 = 241.5 → 242, y = 244·13/8 = 396.5 → 397, width =
  // 45·6/4 = 67.5 → 68, height = 15·13/8 = 24.375 → 24. Halves round up.
  const DialogBaseUnits units{6, 13};
  // x and width in quarters of 6 px, y and height in eighths of 13 px, each rounded.
  EXPECT_EQ(units.toPixels(161, 244, 45, 15), QRect(242, 397, 68, 24));
  // The form's full client size: 213·6/4 = 319.5 → 320 and 266·13/8 = 432.25 → 432.
  EXPECT_EQ(units.toPixels(0, 0, 213, 266), QRect(0, 0, 320, 432));
  // Small values show the rounding directly: 1.5 → 2, 1.625 → 2, 3 stays 3, 6.5 → 7.
  EXPECT_EQ(units.toPixels(1, 1, 2, 4), QRect(2, 2, 3, 7));
}

TEST(DialogBaseUnitsTest, ComeFromTheFontMetrics) {
  const QFont font = dialogFont(runParametersTemplate());
  EXPECT_EQ(font.pointSize(), 8);
  const DialogBaseUnits units = dialogBaseUnits(font);
  const QFontMetrics metrics(font);
  EXPECT_EQ(units.charHeight, metrics.height());
  // The width may differ from the advance of "x" by up to 3 px, while the height must equal the
  // metrics' line height exactly.
  EXPECT_NEAR(units.charWidth, metrics.horizontalAdvance(QStringLiteral("x")), 3);
  EXPECT_GT(units.charWidth, 2);
}

class QtDialogTest : public testing::Test {
 protected:
  // Every test starts from the opened run-parameters template. A failed open stops the test before
  // any control is used.
  void SetUp() override { ASSERT_TRUE(dialog.open(runParametersTemplate())); }

  // Shows the form without a modal loop, so clicks land where a user would see the controls.
  void showForm() {
    dialog.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.window()));
  }

  // Records which handlers ran, in order.
  void recordHandlers(std::initializer_list<int> ids) {
    // Each handler appends the id it is called with to ran, so tests can check both which handlers
    // fired and in what order.
    for (const int id : ids) dialog.setHandler(id, [this](int controlId) { ran.push_back(controlId); });
  }

  template <typename Widget>
  Widget* widget(int id) {
    // Uses EXPECT rather than ASSERT so the helper can return a value. A missing or wrongly typed
    // control is reported with its id, and nullptr is returned.
    auto* found = qobject_cast<Widget*>(dialog.control(id));
    EXPECT_NE(found, nullptr) << "control " << id;
    return found;
  }

  void clickItem(std::int32_t position) {
    auto* list = widget<QListView>(IDC_NODES);
    // Positions are 1-based, so position k is model row k - 1. Scrolling first makes its rectangle
    // visible before the click lands on it.
    const QModelIndex index = list->model()->index(position - 1, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  }

  std::vector<std::int32_t> selectedPositions() {
    std::vector<std::int32_t> positions;
    // Asks for the k-th selected item until the dialog answers 0, which ends the list. No
    // selection gives an empty vector.
    for (std::int32_t k = 1;; ++k) {
      const std::int32_t position = dialog.getSelectedItem(IDC_NODES, k);
      if (position == 0) return positions;
      positions.push_back(position);
    }
  }

  QtDialog dialog;
  std::vector<int> ran;
};

// The caption a control shows, whatever its kind.
QString captionOf(QWidget* widget) {
  // QAbstractButton covers both push buttons and check boxes. A kind not listed here yields an
  // empty caption.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return {};
}

const char* widgetClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton: return "QPushButton";
    case ControlKind::StaticText: return "QLabel";
    case ControlKind::EditBox: return "QLineEdit";
    case ControlKind::ListBox: return "QListView";
    case ControlKind::GroupBox: return "QGroupBox";
    case ControlKind::CheckBox: return "QCheckBox";
  }
  // An empty class name fails the EXPECT_STREQ for any kind not in the switch.
  return "";
}

TEST_F(QtDialogTest, BuildsEveryControlOfTheTemplateInPlace) {
  const DialogTemplate& form = runParametersTemplate();
  const DialogBaseUnits units = dialogBaseUnits(dialog.window()->font());
  EXPECT_EQ(dialog.window()->windowTitle(), "QTV Dialog");
  // Opens at the client area of 213 x 266 dialog units, its smallest size; it may grow (the
  // node list grows with it).
  EXPECT_EQ(dialog.window()->size(), units.toPixels(0, 0, 213, 266).size());
  EXPECT_EQ(dialog.window()->minimumSize(), units.toPixels(0, 0, 213, 266).size());
  // The maximum width above the minimum is what lets the form, and its node list, grow.
  EXPECT_GT(dialog.window()->maximumSize().width(), dialog.window()->minimumSize().width());

  // controlAt follows template order, so index i is compared with controls[i]. Index 20, one past
  // the end, must give nullptr.
  ASSERT_EQ(form.controls.size(), 20u);
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    const ControlTemplate& control = form.controls[i];
    SCOPED_TRACE("control " + std::to_string(i) + " " + std::string(control.caption));
    QWidget* widget = dialog.controlAt(i);
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), widgetClassOf(control.kind));
    EXPECT_EQ(captionOf(widget).toStdString(), control.caption);
    EXPECT_EQ(widget->geometry(), units.toPixels(control.x, control.y, control.width, control.height));
    EXPECT_TRUE(widget->isEnabled());
    // Only controls with an id are reachable through control. Neither kNoControlId nor an id that
    // the template does not use maps to a widget.
    if (control.id != kNoControlId) {
      EXPECT_EQ(dialog.control(control.id), widget);
    }
  }
  EXPECT_EQ(dialog.controlAt(20), nullptr);
  EXPECT_EQ(dialog.control(kNoControlId), nullptr);
  EXPECT_EQ(dialog.control(4711), nullptr);
}

TEST_F(QtDialogTest, StylesFollowTheTemplate) {
  EXPECT_TRUE(widget<QPushButton>(kDialogOk)->isDefault());
  EXPECT_FALSE(widget<QPushButton>(kDialogCancel)->isDefault());
  auto* summary = widget<QLabel>(IDC_SUMMARY);
  EXPECT_EQ(summary->frameShape(), QFrame::Panel);
  EXPECT_EQ(summary->frameShadow(), QFrame::Sunken);
  // Indexes 3 and 4 are the labels beside the start and end time edits. Index 12 is a multi-line
  // label.
  auto* startTime = qobject_cast<QLabel*>(dialog.controlAt(3));
  EXPECT_EQ(startTime->frameShape(), QFrame::NoFrame);
  // A one-line label stands level with the text of the edit box beside it, which the box
  // centres; texts of several lines start at the top.
  EXPECT_EQ(startTime->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  // A tolerance of 1 px allows for rounding when the label's text is centred vertically.
  EXPECT_NEAR(startTime->geometry().center().y(), widget<QLineEdit>(IDC_START_TIME)->geometry().center().y(), 1);
  EXPECT_NEAR(qobject_cast<QLabel*>(dialog.controlAt(4))->geometry().center().y(),
              widget<QLineEdit>(IDC_END_TIME)->geometry().center().y(), 1);
  EXPECT_EQ(qobject_cast<QLabel*>(dialog.controlAt(12))->alignment(), Qt::AlignLeft | Qt::AlignTop);
  EXPECT_EQ(summary->alignment(), Qt::AlignLeft | Qt::AlignTop);
  auto* list = widget<QListView>(IDC_NODES);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::MultiSelection);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The caption stands on the frame's top line: rendered, the first row of the frame's line lies
// within the caption's height (a style's own group box draws it below the caption).
TEST_F(QtDialogTest, TheGroupCaptionStandsOnTheFrameLine) {
  showForm();
  auto* frame = qobject_cast<QGroupBox*>(dialog.controlAt(8));
  ASSERT_NE(frame, nullptr);
  const QImage image = frame->grab().toImage();
  // Samples a column right of the caption, then walks down from the top to the first pixel that is
  // not the window colour. That row is taken as the frame's top line.
  const int column = image.width() / 2 * static_cast<int>(image.devicePixelRatio());  // right of the caption
  const QRgb background = frame->palette().window().color().rgb();
  int lineRow = -1;
  for (int row = 0; row < image.height() && lineRow < 0; ++row) {
    if (image.pixel(column, row) != background) lineRow = row;
  }
  const int captionHeight = frame->fontMetrics().height() * static_cast<int>(image.devicePixelRatio());
  EXPECT_GT(lineRow, 0);
  EXPECT_LT(lineRow, captionHeight);
}

TEST_F(QtDialogTest, GroupBoxStaysBehindTheControlsItSurrounds) {
  showForm();
  for (const int id : {IDC_DOF_Z, IDC_START_TIME, IDC_SUMMARY, IDC_DISPLACEMENT}) {
    QWidget* control = dialog.control(id);
    // If the group box were stacked above these controls, childAt would return the box instead of
    // the control or one of its children.
    QWidget* hit = dialog.window()->childAt(control->geometry().center());
    EXPECT_TRUE(hit == control || control->isAncestorOf(hit)) << "control " << id;
  }
}

TEST_F(QtDialogTest, TabOrderIsTemplateOrderOfTheTabStops) {
  const std::vector<int> expected{kDialogOk,           kDialogCancel,           IDC_START_TIME,   IDC_END_TIME,  IDC_NODES,
                                  IDC_PHASE_PLANE, IDC_STEP_FREQUENCY, IDC_DISPLACEMENT, IDC_VELOCITY,  IDC_ACCELERATION,
                                  IDC_DOF_X,      IDC_DOF_Y,          IDC_DOF_Z};
  std::vector<int> order;
  QWidget* widget = dialog.control(kDialogOk);
  // Walks the focus chain from OK and records each expected id in the order met. It stops when the
  // chain returns to OK, or once order holds more ids than expected, so a chain that never returns
  // cannot loop forever.
  do {
    for (const int id : expected) {
      if (dialog.control(id) == widget) order.push_back(id);
    }
    widget = widget->nextInFocusChain();
  } while (widget != dialog.control(kDialogOk) && order.size() <= expected.size());
  EXPECT_EQ(order, expected);
  // Labels and the frame take no focus.
  for (const std::size_t label : {3u, 4u, 8u, 9u, 12u, 19u}) {
    EXPECT_EQ(dialog.controlAt(label)->focusPolicy() & Qt::TabFocus, 0) << "control " << label;
  }
}

TEST_F(QtDialogTest, TextsArePaddedOrCutAndLoseTrailingBlanks) {
  // Trailing blanks are dropped when the text is set.
  dialog.setText(IDC_START_TIME, "12.5   ");
  EXPECT_EQ(widget<QLineEdit>(IDC_START_TIME)->text(), "12.5");
  // getText pads with blanks up to the requested length ("12.5" → "12.5  ") or cuts to it ("12").
  // An empty edit gives all blanks.
  EXPECT_EQ(dialog.getText(IDC_START_TIME, 6), "12.5  ");
  EXPECT_EQ(dialog.getText(IDC_START_TIME, 2), "12");
  EXPECT_EQ(dialog.getText(IDC_END_TIME, 3), "   ");
  // The summary's lines are separated by a lone CR.
  dialog.setText(IDC_SUMMARY, " Motion:\r DT = 0.01\r (10 steps)  ");
  EXPECT_EQ(widget<QLabel>(IDC_SUMMARY)->text(), " Motion:\n DT = 0.01\n (10 steps)");
}

TEST_F(QtDialogTest, ClosingButtonsAndKeysGiveTheButtonId) {
  struct Case {
    const char* name;
    std::function<void(QtDialog&)> act;
    int expected;
  };
  const std::vector<Case> cases{
      {"OK clicked", [](QtDialog& d) { QTest::mouseClick(d.control(kDialogOk), Qt::LeftButton); }, kDialogOk},
      {"Cancel clicked", [](QtDialog& d) { QTest::mouseClick(d.control(kDialogCancel), Qt::LeftButton); }, kDialogCancel},
      {"Enter in an edit box", [](QtDialog& d) { QTest::keyClick(d.control(IDC_START_TIME), Qt::Key_Return); },
       kDialogOk},
      {"Enter on a check box", [](QtDialog& d) { QTest::keyClick(d.control(IDC_DOF_X), Qt::Key_Enter); }, kDialogOk},
      {"Escape", [](QtDialog& d) { QTest::keyClick(d.control(IDC_START_TIME), Qt::Key_Escape); }, kDialogCancel},
      {"close box", [](QtDialog& d) { d.window()->close(); }, kDialogCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // runModal ends with the form closed, so each case opens it again and clears the handler
    // record.
    ASSERT_TRUE(dialog.open(runParametersTemplate()));
    ran.clear();
    // Closing must not fire control handlers: Enter in the edit box, Enter on the check box, and
    // Escape each leave ran empty.
    recordHandlers({IDC_START_TIME, IDC_DOF_X, IDC_NODES});
    bool acted = false;
    whenModalShown([&](QWidget* modal) {
      // Confirms that the modal that appeared is this dialog's own window, not some other box.
      acted = modal == dialog.window();
      c.act(dialog);
    });
    EXPECT_EQ(dialog.runModal(), c.expected);
    EXPECT_TRUE(acted);
    EXPECT_TRUE(ran.empty());
    dialog.release();
  }
}

TEST_F(QtDialogTest, ShowsCentredOnTheScreen) {
  QPoint centre, screenCentre;
  whenModalShown([&](QWidget* modal) {
    centre = modal->frameGeometry().center();
    screenCentre = modal->screen()->availableGeometry().center();
    // Closing through the close box makes runModal return kDialogCancel.
    modal->close();
  });
  EXPECT_EQ(dialog.runModal(), kDialogCancel);
  // A Manhattan distance of up to 2 px between the frame centre and the screen centre allows for
  // rounding.
  EXPECT_LE((centre - screenCentre).manhattanLength(), 2);
}

}  // namespace
}  // namespace qtv
