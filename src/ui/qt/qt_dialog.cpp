/*
 * Builds a Qt dialog from a dialog template and answers the program's set and get calls on it.
 * open turns dialog units into pixels from the font's average character size, creates one widget
 * per control in template order, chains the tab order, and adds a selected-count label under the
 * growing list. A resize watcher passes every resize on to layOut, which places each widget from
 * its template geometry. The selectionChanged slot mirrors each list's selection in selections_,
 * and reads are served from there. Handlers run only from user-action signals, and fillingList_
 * keeps the program's own list fills from running them.
 */
#include "ui/qt/qt_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <algorithm>
#include <functional>

#include "ui/list_growth.h"
#include "ui/qt/qt_group_frame.h"
#include "ui/qt/qt_list_box.h"
#include "ui/qt/qt_static_text.h"

#include "text/fixed_text.h"
#include "dialog/dialog_facility.h"

namespace qtv {

namespace {

// value * unit / divisor, rounded to the nearest pixel.

// Control texts are single-byte characters.
QString controlText(std::string_view text) {
  // Latin-1 maps each byte to one character, so byte strings pass through unchanged and return
  // through fieldOf's toLatin1.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string fieldOf(const QString& text, std::size_t fieldLength) {
  // The widget text is turned back into bytes, and fixedField gives it the requested field length.
  return fixedField(text.toLatin1().toStdString(), fieldLength);
}

// Calls `resized` whenever the watched widget has been resized.
class ResizeWatch : public QObject {
 public:
  // The watcher is the watched object's child, so it is destroyed with it.
  ResizeWatch(QObject* watched, std::function<void()> resized) : QObject(watched), resized_(std::move(resized)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) resized_();
    // Returning false lets the resize event still reach the widget.
    return false;
  }

 private:
  std::function<void()> resized_;
};

}  // namespace

QRect DialogBaseUnits::toPixels(int x, int y, int width, int height) const {
  // Horizontal values are scaled by a quarter of charWidth, vertical ones by an eighth of
  // charHeight.
  return {scaled(x, charWidth, 4), scaled(y, charHeight, 8), scaled(width, charWidth, 4),
          scaled(height, charHeight, 8)};
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabetWidth =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average letter width is rounded to nearest: an alphabet width of 340 gives (340 + 26) / 52
  // = 7, where 340 / 52 is about 6.5.
  return {(alphabetWidth + 26) / 52, metrics.height()};
}

QFont dialogFont(const DialogTemplate& dialogTemplate) {
  // Font matching falls back to the nearest sans-serif when the template's font is missing.
  QFont font(controlText(dialogTemplate.fontName), dialogTemplate.fontPointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QtDialog::QtDialog(ListSelectionParser parser) : parser_(std::move(parser)) {}

// The handlers go before the widgets whose signals could still reach them.
QtDialog::~QtDialog() { release(); }

bool QtDialog::open(const DialogTemplate& dialogTemplate) {
  // Any earlier form is released first. Without a QApplication, for example in a core-only
  // application, no widgets can be made, so open fails.
  release();
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;

  // CustomizeWindowHint limits the title bar to the listed hints: title, system menu and close
  // button.
  dialog_ = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog_->setWindowTitle(controlText(dialogTemplate.caption));
  const QFont font = dialogFont(dialogTemplate);
  dialog_->setFont(font);
  const DialogBaseUnits units = dialogBaseUnits(font);
  const QSize templateSize = units.toPixels(0, 0, dialogTemplate.width, dialogTemplate.height).size();
  // The template size is the minimum, so the growth passed to layOut never goes negative.
  dialog_->setMinimumSize(templateSize);
  dialog_->resize(templateSize);
  dialog_->setSizeGripEnabled(true);

  QWidget* previousTabStop = nullptr;
  for (const ControlTemplate& control : dialogTemplate.controls) {
    QWidget* widget = createControl(control);
    const QRect geometry = units.toPixels(control.x, control.y, control.width, control.height);
    widget->setGeometry(geometry);
    controls_.push_back({control.id, widget, geometry});
    // Only widgets that accept Tab focus join the chain, in template order; labels and frames are
    // skipped.
    if (widget->focusPolicy() & Qt::TabFocus) {
      if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    }
  }
  // A frame stays behind the controls it surrounds, wherever it stands in the template.
  for (const auto& control : controls_) {
    if (dynamic_cast<QtGroupFrame*>(control.widget) != nullptr) control.widget->lower();
  }
  // The list that grows shows under it how many of its items are selected; the label takes no
  // focus, so the tab order stays the template's.
  if (const ControlTemplate* grown = growingList(dialogTemplate)) {
    // layOut and showSelectedCount key on this id; kNoControlId remains when the template has no
    // list box.
    grownListId_ = grown->id;
    countLine_ = new QLabel(dialog_.get());
    countLine_->setObjectName(QStringLiteral("selectedCount"));
    const FormRect below = countLinePlace(*grown);
    const QRect geometry = units.toPixels(below.x, below.y, below.width, below.height);
    countLine_->setGeometry(geometry);
    // The label's template geometry is kept so that layOut moves it along with the list.
    extraWidgets_.push_back({countLine_, geometry});
    // The list has no items yet, so the label starts out as "0 of 0 selected".
    showSelectedCount(grown->id);
  }
  // The watcher belongs to the dialog. Growth is the current size minus the template size: a
  // window 20 pixels wider gives QSize(20, 0).
  new ResizeWatch(dialog_.get(), [this, templateSize] { layOut(dialog_->size() - templateSize); });
  return true;
}

void QtDialog::layOut(QSize growth) const {
  // Without a growing list nothing is moved and every control keeps its template place.
  const auto grown = std::find_if(controls_.begin(), controls_.end(),
                                  [this](const Control& control) { return control.id == grownListId_; });
  if (grown == controls_.end()) return;
  const auto formRect = [](QRect r) { return FormRect{r.x(), r.y(), r.width(), r.height()}; };
  const FormRect listPlace = formRect(grown->templateGeometry);
  const auto place = [&](QWidget* widget, QRect geometry) {
    const FormRect r = grownPlace(formRect(geometry), listPlace, growth.width(), growth.height());
    widget->setGeometry(r.x, r.y, r.width, r.height);
  };
  // Each widget is placed from its template geometry, not its current one, so successive resizes
  // do not add up.
  for (const Control& control : controls_) place(control.widget, control.templateGeometry);
  for (const auto& [widget, geometry] : extraWidgets_) place(widget, geometry);
}

void QtDialog::showSelectedCount(int listId) {
  // Only the growing list has a count line; calls for other lists do nothing.
  if (listId != grownListId_) return;
  ItemSelection& selection = selections_[listId];
  countLine_->setText(
      QString::fromStdString(selectedCountText(selection.positions().size(), selection.itemCount())));
}

QWidget* QtDialog::createControl(const ControlTemplate& control) {
  QDialog* dialog = dialog_.get();
  const QString caption = controlText(control.caption);
  const int id = control.id;
  switch (control.kind) {
    case ControlKind::PushButton: {
      auto* button = new QPushButton(caption, dialog);
      // The default button is the one Enter presses.
      button->setDefault(control.defaultButton);
      // The button's id is the result of run modal; Escape and the close box reject (Cancel).
      QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id] { dialog->done(id); });
      return button;
    }
    case ControlKind::StaticText: {
      // A one-line label beside an edit box stands level with the box's text, which the box
      // centres vertically; texts of several lines start at the top.
      const bool oneLine = !control.wraps && !control.sunkenBorder;
      auto* label = new QtStaticText(caption, Qt::AlignLeft | (oneLine ? Qt::AlignVCenter : Qt::AlignTop), dialog);
      if (control.sunkenBorder) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return label;
    }
    case ControlKind::EditBox: {
      auto* edit = new QLineEdit(caption, dialog);
      // textEdited: the user's edits only, not setText.
      QObject::connect(edit, &QLineEdit::textEdited, dialog, [this, id] { userChanged(id); });
      return edit;
    }
    case ControlKind::ListBox: {
      auto* view = new QtListBox(parser_, dialog);
      QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, dialog,
                       [this, id](const QItemSelection& selected, const QItemSelection& deselected) {
                         // selectionChanged reports only the rows that changed. Deselected rows
                         // are cleared before selected rows are set, so a row in both ends up
                         // selected.
                         ItemSelection& selection = selections_[id];
                         // Rows of a list being replaced lie beyond the new count: skipped.
                         const auto mark = [&selection](const QItemSelection& ranges, bool state) {
                           for (const QItemSelectionRange& range : ranges)
                             for (int row = range.top(); row <= range.bottom(); ++row)
                               if (static_cast<std::size_t>(row) < selection.itemCount())
                                 selection.set(static_cast<std::size_t>(row), state);
                         };
                         mark(deselected, false);
                         mark(selected, true);
                         // The count line follows every change, but the handler runs only when no
                         // program fill is in progress.
                         showSelectedCount(id);
                         if (!fillingList_) userChanged(id);
                       });
      // When the view reports this case, every mirrored item is deselected while the item count
      // stays, and no handler runs.
      view->setClearedUnseenHandler([this, id] {
        ItemSelection& selection = selections_[id];
        selection.reset(selection.itemCount());
        showSelectedCount(id);
      });
      return view;
    }
    case ControlKind::GroupBox:
      return new QtGroupFrame(caption, dialog);
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(caption, dialog);
      // clicked: the user's clicks (mouse or space bar) only, not setChecked.
      QObject::connect(box, &QCheckBox::clicked, dialog, [this, id] { userChanged(id); });
      return box;
    }
  }
  // A control of an unlisted kind still gets a plain widget, so every template entry has a widget
  // and a geometry.
  return new QWidget(dialog);
}

void QtDialog::userChanged(int controlId) {
  const auto handler = handlers_.find(controlId);
  // A missing or empty handler runs nothing.
  if (handler != handlers_.end() && handler->second) handler->second(controlId);
}

QWidget* QtDialog::control(int controlId) const {
  // kNoControlId never matches a control.
  if (controlId == kNoControlId) return nullptr;
  const auto found = std::find_if(controls_.begin(), controls_.end(),
                                  [controlId](const Control& control) { return control.id == controlId; });
  return found == controls_.end() ? nullptr : found->widget;
}

QWidget* QtDialog::controlAt(std::size_t index) const {
  // The index follows template order; an index past the end gives nullptr.
  return index < controls_.size() ? controls_[index].widget : nullptr;
}

// nullptr for a missing id and for a widget that is not a list.
QtListBox* QtDialog::list(int listId) const { return dynamic_cast<QtListBox*>(control(listId)); }

// A handler is stored even for an id the form lacks; release clears them all.
void QtDialog::setHandler(int controlId, ControlHandler handler) { handlers_[controlId] = std::move(handler); }

void QtDialog::setText(int controlId, std::string_view text) {
  // Trailing blanks are cut before the text is shown. Widgets that are neither static text nor
  // line edits keep their caption.
  QString shown = controlText(withoutTrailingBlanks(text));
  QWidget* widget = control(controlId);
  if (auto* label = dynamic_cast<QtStaticText*>(widget)) {
    // A static text separates its lines with a lone CR.
    label->setWholeText(shown.replace(QLatin1Char('\r'), QLatin1Char('\n')));
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(shown);
  }
}

void QtDialog::setChecked(int controlId, bool checked) {
  if (auto* box = qobject_cast<QCheckBox*>(control(controlId))) box->setChecked(checked);
}

void QtDialog::setEnabled(int controlId, bool enabled) {
  if (QWidget* widget = control(controlId)) widget->setEnabled(enabled);
}

void QtDialog::setItemCount(int listId, std::int32_t n) {
  QtListBox* view = list(listId);
  if (view == nullptr) return;
  // The old rows' deselection signals update the mirror, but while fillingList_ is set they run no
  // handler. The mirror is then reset to the new count, which drops whatever those signals
  // recorded. A negative n counts as 0.
  fillingList_ = true;
  view->setItemCount(std::max<std::int32_t>(n, 0));
  fillingList_ = false;
  selections_[listId].reset(static_cast<std::size_t>(std::max<std::int32_t>(n, 0)));
  showSelectedCount(listId);
}

void QtDialog::setItemText(int listId, std::int32_t position, std::string_view text) {
  QtListBox* view = list(listId);
  // Positions are 1-based and checked against the model's row count; others are ignored.
  if (view == nullptr || position < 1 || position > view->items()->rowCount()) return;
  fillingList_ = true;
  // The item shows its text as given, without the blanks that pad its field.
  view->setItemText(position - 1, controlText(withoutTrailingBlanks(text)));
  fillingList_ = false;
}

int QtDialog::runModal() {
  if (!dialog_) return kDialogFailed;
  const int result = dialog_->exec();
  // Escape and the close box give Rejected, which maps to kDialogCancel; otherwise the result is
  // the id of the button that was clicked.
  return result == QDialog::Rejected ? kDialogCancel : result;
}

void QtDialog::release() {
  // Handlers are cleared before the widgets are destroyed, so signals sent during teardown find
  // none. countLine_ belongs to the dialog and is only forgotten here.
  handlers_.clear();
  dialog_.reset();
  controls_.clear();
  grownListId_ = kNoControlId;
  countLine_ = nullptr;
  extraWidgets_.clear();
  selections_.clear();
}

std::string QtDialog::getText(int controlId, std::size_t fieldLength) {
  const auto* edit = qobject_cast<QLineEdit*>(control(controlId));
  // A missing id or a non-edit widget reads as a blank field.
  return fieldOf(edit == nullptr ? QString() : edit->text(), fieldLength);
}

bool QtDialog::getChecked(int controlId) {
  const auto* box = qobject_cast<QCheckBox*>(control(controlId));
  return box != nullptr && box->isChecked();
}

std::int32_t QtDialog::getSelectedItem(int listId, std::int32_t k) {
  const QtListBox* view = list(listId);
  if (view == nullptr || k < 1) return 0;
  // The view only has to exist; the answer comes from the mirrored selection. A k below 1 gives 0.
  return selections_[listId].selectedItem(k);
}

std::string QtDialog::getItemText(int listId, std::int32_t position, std::size_t fieldLength) {
  const QtListBox* view = list(listId);
  const QStringListModel* model = view == nullptr ? nullptr : view->items();
  // A missing list or an out-of-range position reads as a blank field.
  if (model == nullptr || position < 1 || position > model->rowCount()) return fixedField("", fieldLength);
  return fieldOf(model->data(model->index(position - 1)).toString(), fieldLength);
}

}  // namespace qtv
