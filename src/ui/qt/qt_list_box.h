#pragma once
// The multiple-selection list box on Qt. A click or Space toggles one item; no other key and
// no drag changes the selection (typing only moves the focus to a matching item). Every item
// shows its whole text: the list scrolls sideways rather than cut a digit. A context menu
// selects by a typed text ("2,5,10-20"), selects every item or clears the selection, each as
// one change of the selection.
#include <QListView>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "dialog/dialog_facility.h"

class QStringListModel;

namespace qtv {

class QtListBox final : public QListView {
 public:
  // Without a parser the context menu offers only "Select all" and "Clear all".
  QtListBox(ListSelectionParser parser, QWidget* parent);

  QStringListModel* items() const { return items_; }
  // n empty items and no selection.
  void setItemCount(int n);
  void setItemText(int row, const QString& text);
  // Makes the given positions (1-based, ascending) the whole selection, in one change.
  void selectPositions(const std::vector<std::int32_t>& positions);
  // Asks for a selection text in a small box and makes the selection it names; the box shows
  // what is wrong with a text that names none and stays open until a good text or Cancel.
  void askForSelection();
  // Called when a selection is cleared without the selection model's signal (the first half of
  // selectPositions), so a copy of the selection kept elsewhere can be cleared too.
  void setClearedUnseenHandler(std::function<void()> handler) { clearedUnseen_ = std::move(handler); }

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::vector<std::int32_t> itemNodes() const;

  QStringListModel* items_;  // owned by this view
  ListSelectionParser parser_;
  std::function<void()> clearedUnseen_;
  int widestRow_ = 0;
  int widestWidth_ = 0;
};

}  // namespace qtv
