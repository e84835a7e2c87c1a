#include "ui/qt/qt_file_open_box.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

namespace qtv {

namespace {

// A file that need not exist, in a folder that must: a name in a missing folder keeps the box
// open with a warning instead of handing back a path nothing can be read from.
class ExistingFolderFileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QString folder = QFileInfo(files.first()).absolutePath();
      if (!QFileInfo(folder).isDir()) {
        QMessageBox::warning(this, windowTitle(),
                             folder + QStringLiteral("\nFolder not found.\nCheck the path and try again."));
        return;
      }
    }
    QFileDialog::accept();
  }
};

QString text(std::string_view value) {
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// The folder the box opens in. A folder that does not exist would make the box open in its
// parent with the folder's name typed in as a file name; the box opens in the current
// directory instead, with the file name field as the request has it.
QString openingFolder(const std::string& initialFolder) {
  const QString folder = QFile::decodeName(initialFolder.c_str());
  return QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

// The detail columns (size, type, date) are always as wide as their texts, in every folder.
void keepColumnsWhole(QFileDialog& box) {
  auto* view = box.findChild<QTreeView*>();
  if (view == nullptr) return;
  for (int column = 1; column < view->header()->count(); ++column) {
    view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

}  // namespace

std::optional<std::string> QtFileOpenBox::choose(const FileOpenRequest& request) {
  ExistingFolderFileDialog box(nullptr, text(request.title), openingFolder(request.initialFolder));
  box.setOption(QFileDialog::DontUseNativeDialog);
  box.setFileMode(QFileDialog::AnyFile);
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setNameFilter(text(request.filterDescription) + QStringLiteral(" (") + text(request.filterPattern) +
                    QLatin1Char(')'));
  keepColumnsWhole(box);
  box.resize(box.sizeHint().expandedTo(QSize(760, 460)));
  // A full path also moves the box to that file's folder.
  if (!request.fileName.empty()) box.selectFile(QFile::decodeName(request.fileName.c_str()));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(box.selectedFiles().first()).toStdString();
}

}  // namespace qtv
