// The dialog facility's contract, kept by the Qt window: the user acts with Qt Test's clicks
// and keys on the form shown offscreen.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include "dialog_facility_contract.h"
#include "gui_test_support.h"
#include "ui/qt/qt_dialog.h"
#include "dialog/dialog_facility.h"

namespace qtv {
namespace {

class QtHarness {
 public:
  DialogFacility& dialog() { return dialog_; }
  void show() {
    dialog_.window()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.window()));
  }
  void type(int editId, std::string_view keys) {
    auto* edit = qobject_cast<QLineEdit*>(dialog_.control(editId));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, QString::fromLatin1(keys.data(), static_cast<qsizetype>(keys.size())));
  }
  // On the box itself: a check box takes clicks on its box and its caption only.
  void click(int checkBoxId) {
    QWidget* box = dialog_.control(checkBoxId);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
  }
  void toggleItem(int listId, std::int32_t position) {
    auto* list = qobject_cast<QAbstractItemView*>(dialog_.control(listId));
    ASSERT_NE(list, nullptr);
    const QModelIndex index = list->model()->index(position - 1, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  }
  int press(int buttonId) {
    return closeWith([this, buttonId] { QTest::mouseClick(dialog_.control(buttonId), Qt::LeftButton); });
  }
  int escape() {
    return closeWith([this] { QTest::keyClick(dialog_.window(), Qt::Key_Escape); });
  }

 private:
  // The modal loop shows the form again, with its modality, and the user acts in it.
  int closeWith(std::function<void()> act) {
    dialog_.window()->hide();
    test::whenModalShown([act = std::move(act)](QWidget*) { act(); });
    return dialog_.runModal();
  }

  QtDialog dialog_;
};

using namespace contract;  // NOLINT: the suite's own names, as the macro wants them
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DialogFacilityContract, QtHarness);

}  // namespace
}  // namespace qtv
