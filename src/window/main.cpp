// quorvel: the window.
#include <QApplication>

#include "window/qt_form_dialogs.h"
#include "window/tform1.h"

namespace {

// The program's one record, in static storage for the life of the process.
quorvel::ProgramState state;

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setWindowIcon(QIcon(QStringLiteral(":/quorvel/icon.png")));
  quorvel::QtFormDialogs dialogs;
  quorvel::TForm1 form1(state, dialogs);
  dialogs.SetParent(&form1);
  form1.show();
  return application.exec();
}
