#include "window/qt_form_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "window/qt_text.h"

namespace quorvel {

namespace {

bool IsPattern(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Qt's own file dialog, on every desktop, so that patterns behave the same
// everywhere: confirming a name that holds a wildcard filters the listing by
// it and keeps the dialog open.
constexpr int DialogWidth = 900, DialogHeight = 560;

class FileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList typed = selectedFiles();
    if (!typed.isEmpty()) {
      const QFileInfo name(typed.front());
      if (IsPattern(name.fileName())) {
        setDirectory(name.absolutePath());
        // "*.*" lists every file, also those whose name has no dot.
        const QString pattern =
            name.fileName() == QLatin1String("*.*") ? QStringLiteral("*") : name.fileName();
        setNameFilter(pattern);
        return;
      }
    }
    QFileDialog::accept();
  }
};

}  // namespace

QtFormDialogs::QtFormDialogs(QWidget* parent)
    : parent_(parent), openFolder_(QDir::currentPath()), saveFolder_(QDir::currentPath()) {}

bool QtFormDialogs::Execute(DialogRole dialog, std::string& fileName) {
  // No filter list or default suffix. The open dialogs also return a name
  // that does not exist (opening it then fails); the save dialog asks before
  // it gives the name of a file that exists, as desktop save dialogs do.
  const bool save = dialog == DialogRole::ResultFile;
  QString& folder = save ? saveFolder_ : openFolder_;
  FileDialog fileDialog(parent_, save ? QStringLiteral("Save As") : QStringLiteral("Open"), folder);
  fileDialog.setOption(QFileDialog::DontUseNativeDialog);
  fileDialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  fileDialog.setFileMode(QFileDialog::AnyFile);
  // Room for long names and the columns of the detail view.
  fileDialog.resize(DialogWidth, DialogHeight);
  fileDialog.selectFile(ToQString(fileName));

  const bool chosen = fileDialog.exec() == QDialog::Accepted;
  const QStringList files = fileDialog.selectedFiles();
  if (!chosen || files.isEmpty()) {
    folder = fileDialog.directory().absolutePath();
    return false;
  }
  folder = QFileInfo(files.front()).absolutePath();
  fileName = ToBytes(files.front());
  return true;
}

void QtFormDialogs::ShowError(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(text), QMessageBox::Ok,
                  parent_);
  box.exec();
}

}  // namespace quorvel
