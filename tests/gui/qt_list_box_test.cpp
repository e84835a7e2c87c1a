// The node list of the dialog as a user meets it: what keys, clicks and drags do to the
// selection, whether every node number is shown whole, and selecting by a typed text.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <string>
#include <vector>

#include "dialog/dialog_template.h"
#include "dialog/node_selection.h"
#include "gui_test_support.h"
#include "ui/qt/qt_dialog.h"

namespace qtv {
namespace {

using Positions = std::vector<std::int32_t>;
using test::whenModalShown;

class QtListBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.open(runParametersTemplate()));
    dialog.setHandler(IDC_NODES, [this](int) { ++handlerRuns; });
    list = qobject_cast<QListView*>(dialog.control(IDC_NODES));
    ASSERT_NE(list, nullptr);
  }

  void fill(const std::vector<std::int32_t>& nodes) {
    dialog.setItemCount(IDC_NODES, static_cast<std::int32_t>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // As the dialog fills it: the number in a 10-character field.
      std::string text = std::to_string(nodes[i]);
      text.resize(10, ' ');
      dialog.setItemText(IDC_NODES, static_cast<std::int32_t>(i + 1), text);
    }
  }

  void show() {
    dialog.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.window()));
    list->setFocus();
  }

  Positions selected() {
    Positions positions;
    for (std::int32_t k = 1; dialog.getSelectedItem(IDC_NODES, k) != 0; ++k) {
      positions.push_back(dialog.getSelectedItem(IDC_NODES, k));
    }
    return positions;
  }

  QPoint centreOf(int row) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    return list->visualRect(index).center();
  }

  QAction* menuAction(const QString& text) {
    for (QAction* action : list->actions()) {
      if (action->text() == text) return action;
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    return nullptr;
  }

  // Opens "Select nodes...", types `text` and presses OK; gives the error the box then shows,
  // or "" when it closed. A box still open afterwards is cancelled.
  QString typeSelection(const QString& text) {
    QString error = "(no box)";
    whenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QDialog*>(modal);
      ASSERT_NE(box, nullptr);
      // The box says that the typed nodes replace the selection, not add to it.
      EXPECT_EQ(box->findChild<QLabel*>("selectionPrompt")->text(),
                "Select nodes: 2,5,10-20\nThese nodes replace the nodes selected now.");
      box->findChild<QLineEdit*>("selectionText")->setText(text);
      box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      auto* shown = box->findChild<QLabel*>("selectionError");
      error = box->isVisible() && shown->isVisible() ? shown->text() : QString();
      if (box->isVisible()) box->reject();
    });
    menuAction("Select nodes...")->trigger();
    return error;
  }

  QtDialog dialog{selectedPositions};
  QListView* list = nullptr;
  int handlerRuns = 0;
};

TEST_F(QtListBoxTest, OnlySpaceAndClicksChangeTheSelection) {
  std::vector<std::int32_t> nodes;
  for (std::int32_t node = 2; node <= 21; ++node) nodes.push_back(node);
  fill(nodes);
  show();
  // Typing moves the focus to a matching item and selects nothing; neither do Ctrl+A and the
  // arrow keys.
  QTest::keyClicks(list, "12");
  EXPECT_EQ(list->currentIndex().data().toString(), "12");
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(selected(), Positions{});
  EXPECT_EQ(handlerRuns, 0);

  QTest::keyClick(list, Qt::Key_Space);  // toggles the item with the focus: node 14
  EXPECT_EQ(selected(), Positions{13});
  EXPECT_EQ(handlerRuns, 1);

  // A press toggles the item under it; dragging on to other items changes nothing more.
  QWidget* area = list->viewport();
  const QPoint from = centreOf(0);
  const QPoint to = list->visualRect(list->model()->index(3, 0)).center();
  QTest::mousePress(area, Qt::LeftButton, {}, from);
  QMouseEvent drag(QEvent::MouseMove, QPointF(to), area->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(area, &drag);
  QTest::mouseRelease(area, Qt::LeftButton, {}, to);
  EXPECT_EQ(selected(), (Positions{1, 13}));
  EXPECT_EQ(handlerRuns, 2);
}

TEST_F(QtListBoxTest, ItemsShowTheWholeNodeNumber) {
  const std::vector<std::int32_t> nodes{2, 10, 996, 19921, 19929, 1000000, 2147483647};
  fill(nodes);
  show();
  const int textMargin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
  EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const QModelIndex index = list->model()->index(static_cast<int>(i), 0);
    const QString text = index.data().toString();
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(text, QString::number(nodes[i]));  // no blanks after the number
    const int needed = list->fontMetrics().horizontalAdvance(text) + textMargin;
    const QRect item = list->visualRect(index);
    EXPECT_GE(item.width(), needed);
    // What does not fit beside the scroll bar can be scrolled into view.
    EXPECT_GE(list->viewport()->width() + list->horizontalScrollBar()->maximum(), needed);
  }
}

TEST_F(QtListBoxTest, ATypedSelectionSelectsWhatItSaysInOneChange) {
  // Nodes 1 to 30 with 1, 7, 13, 19 and 25 restrained: items 1..25 show 2-6, 8-12, ...
  std::vector<std::int32_t> nodes;
  for (std::int32_t node = 1; node <= 30; ++node) {
    if (node % 6 != 1) nodes.push_back(node);
  }
  fill(nodes);
  show();
  const auto positionOf = [&](std::int32_t node) {
    return static_cast<std::int32_t>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin() + 1);
  };
  ASSERT_EQ(list->actions().size(), 3);
  EXPECT_EQ(list->contextMenuPolicy(), Qt::ActionsContextMenu);

  EXPECT_EQ(typeSelection("3-5, 9"), "");
  EXPECT_EQ(selected(), (Positions{positionOf(3), positionOf(4), positionOf(5), positionOf(9)}));
  EXPECT_EQ(handlerRuns, 1);

  // A range takes the offered nodes in it; the selection is replaced, not added to.
  EXPECT_EQ(typeSelection("12-14"), "");
  EXPECT_EQ(selected(), (Positions{positionOf(12), positionOf(14)}));
  EXPECT_EQ(handlerRuns, 2);

  // A refused text leaves the box open with the reason and the selection as it was.
  const struct {
    QString text, error;
  } refused[] = {
      {"-3", "'-3': a node number must be positive"},
      {"7", "node 7 is not offered by the node list"},
      {"29-31", "'29-31': the last node is 30"},
      {"", "'': no node given"},
  };
  for (const auto& c : refused) EXPECT_EQ(typeSelection(c.text), c.error);
  EXPECT_EQ(selected(), (Positions{positionOf(12), positionOf(14)}));
  EXPECT_EQ(handlerRuns, 2);

  menuAction("Select all")->trigger();
  EXPECT_EQ(selected().size(), nodes.size());
  EXPECT_EQ(handlerRuns, 3);
  menuAction("Clear all")->trigger();
  EXPECT_EQ(selected(), Positions{});
  EXPECT_EQ(handlerRuns, 4);
}

TEST_F(QtListBoxTest, ATypedRangeOnAHundredThousandNodes) {
  std::vector<std::int32_t> nodes(100000);
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<std::int32_t>(i + 1);
  fill(nodes);
  show();
  EXPECT_EQ(typeSelection("100-500, 99999-100000"), "");
  EXPECT_EQ(handlerRuns, 1);
  const Positions positions = selected();
  ASSERT_EQ(positions.size(), 403u);
  EXPECT_EQ(positions.front(), 100);
  EXPECT_EQ(positions[400], 500);
  EXPECT_EQ(positions.back(), 100000);
}

}  // namespace
}  // namespace qtv
