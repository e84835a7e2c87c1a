#include "ui/qt/qt_list_box.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <exception>
#include "dialog/dialog_facility.h"

namespace qtv {

namespace {

// The list gives every item the size of its first one; this delegate gives them the size of
// the widest one instead, so no item text is cut or ends in an ellipsis.
class WidestItemDelegate final : public QStyledItemDelegate {
 public:
  WidestItemDelegate(const int& widestRow, QObject* parent) : QStyledItemDelegate(parent), widestRow_(widestRow) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QModelIndex widest = index.model()->index(widestRow_, 0);
    return QStyledItemDelegate::sizeHint(option, widest.isValid() ? widest : index);
  }

 private:
  const int& widestRow_;
};

}  // namespace

QtListBox::QtListBox(ListSelectionParser parser, QWidget* parent)
    : QListView(parent), items_(new QStringListModel(this)), parser_(std::move(parser)) {
  setModel(items_);
  setSelectionMode(QAbstractItemView::MultiSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setUniformItemSizes(true);
  setItemDelegate(new WidestItemDelegate(widestRow_, this));

  setContextMenuPolicy(Qt::ActionsContextMenu);
  if (parser_) {
    auto* typed = new QAction(QStringLiteral("Select nodes..."), this);
    connect(typed, &QAction::triggered, this, [this] { askForSelection(); });
    addAction(typed);
  }
  auto* all = new QAction(QStringLiteral("Select all"), this);
  connect(all, &QAction::triggered, this, [this] {
    if (items_->rowCount() > 0) {
      selectionModel()->select(QItemSelection(items_->index(0), items_->index(items_->rowCount() - 1)),
                               QItemSelectionModel::ClearAndSelect);
    }
  });
  addAction(all);
  auto* none = new QAction(QStringLiteral("Clear all"), this);
  connect(none, &QAction::triggered, this, [this] { selectionModel()->clearSelection(); });
  addAction(none);
}

void QtListBox::setItemCount(int n) {
  // One batch of empty items: a list of many thousand nodes fills at once.
  items_->setStringList(QStringList(n));
  selectionModel()->clearSelection();
  widestRow_ = 0;
  widestWidth_ = 0;
}

void QtListBox::setItemText(int row, const QString& text) {
  items_->setData(items_->index(row), text);
  const int width = fontMetrics().horizontalAdvance(text);
  if (width > widestWidth_) {
    widestWidth_ = width;
    widestRow_ = row;
    scheduleDelayedItemsLayout();
  }
}

QItemSelectionModel::SelectionFlags QtListBox::selectionCommand(const QModelIndex&, const QEvent* event) const {
  if (event == nullptr) return QItemSelectionModel::NoUpdate;  // keyboard search, program moves
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton) return QItemSelectionModel::Toggle;
      break;
    case QEvent::KeyPress:
      if (static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Space) return QItemSelectionModel::Toggle;
      break;
    default:
      break;
  }
  return QItemSelectionModel::NoUpdate;  // drags, releases, arrows, typing
}

void QtListBox::keyPressEvent(QKeyEvent* event) {
  // Ctrl+A would select every item: the context menu's "Select all" does that on purpose.
  if (event->matches(QKeySequence::SelectAll)) return;
  QListView::keyPressEvent(event);
}

void QtListBox::selectPositions(const std::vector<std::int32_t>& positions) {
  QItemSelection selection;
  for (std::size_t first = 0; first < positions.size();) {
    std::size_t last = first;
    while (last + 1 < positions.size() && positions[last + 1] == positions[last] + 1) ++last;
    selection.select(items_->index(positions[first] - 1), items_->index(positions[last] - 1));
    first = last + 1;
  }
  if (selection.isEmpty()) {
    selectionModel()->clearSelection();
    return;
  }
  // Replacing one selection of many separate ranges by another directly costs the product of
  // their range counts (the selection model compares them range by range): 90 s for 50,000
  // ranges each. Cleared unseen first, the change is one signal from nothing to the new
  // selection, and takes time in proportion to it.
  {
    const QSignalBlocker unseen(selectionModel());
    selectionModel()->clearSelection();
  }
  if (clearedUnseen_) clearedUnseen_();
  selectionModel()->select(selection, QItemSelectionModel::Select);
  viewport()->update();  // the rows cleared unseen
}

std::vector<std::int32_t> QtListBox::itemNodes() const {
  const QStringList texts = items_->stringList();
  std::vector<std::int32_t> nodes;
  nodes.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) {
    bool isNumber = false;
    const int node = text.trimmed().toInt(&isNumber);
    nodes.push_back(isNumber ? node : 0);
  }
  return nodes;
}

void QtListBox::askForSelection() {
  if (!parser_) return;
  QDialog box(this);
  box.setWindowTitle(QStringLiteral("Select nodes"));
  auto* layout = new QVBoxLayout(&box);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // the box grows to show an error in full
  auto* prompt = new QLabel(QStringLiteral("Select nodes: 2,5,10-20\nThese nodes replace the nodes selected now."), &box);
  prompt->setObjectName(QStringLiteral("selectionPrompt"));
  layout->addWidget(prompt);
  auto* text = new QLineEdit(&box);
  text->setObjectName(QStringLiteral("selectionText"));
  text->setMinimumWidth(32 * text->fontMetrics().averageCharWidth());
  layout->addWidget(text);
  auto* error = new QLabel(&box);
  error->setObjectName(QStringLiteral("selectionError"));
  error->setWordWrap(true);
  error->hide();
  layout->addWidget(error);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
  layout->addWidget(buttons);

  const std::vector<std::int32_t> nodes = itemNodes();
  std::vector<std::int32_t> positions;
  connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, &box, [&] {
    try {
      positions = parser_(text->text().toStdString(), nodes);
      box.accept();
    } catch (const std::exception& refusal) {
      error->setText(QString::fromStdString(refusal.what()));
      error->show();
      text->selectAll();
      text->setFocus();
    }
  });
  if (box.exec() == QDialog::Accepted) selectPositions(positions);
}

}  // namespace qtv
