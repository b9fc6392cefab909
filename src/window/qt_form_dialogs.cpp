#include "window/qt_form_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace quorvel {

bool QtFormDialogs::Execute(DialogId dialog, std::string& fileName) {
  // No title, filter, default suffix or starting folder of its own. The open
  // dialogs also return a name that does not exist (opening it then fails);
  // the save dialog replaces a file without asking.
  QFileDialog fileDialog(parent_);
  fileDialog.setWindowTitle(QString());
  if (dialog == DialogId::SaveDialog1) {
    fileDialog.setAcceptMode(QFileDialog::AcceptSave);
    fileDialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
  }
  fileDialog.setFileMode(QFileDialog::AnyFile);
  fileDialog.selectFile(QString::fromLocal8Bit(fileName.data(), qsizetype(fileName.size())));
  if (fileDialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = fileDialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName = chosen.front().toLocal8Bit().toStdString();
  return true;
}

void QtFormDialogs::ShowError(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Critical, QString::fromLocal8Bit(title.c_str()),
                  QString::fromLocal8Bit(text.c_str()), QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace quorvel
