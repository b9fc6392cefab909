// quorvel: the window.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "os/file_replacement.h"
#include "window/qt_form_dialogs.h"
#include "window/qt_main_window.h"

namespace {

// The program's one record, in static storage for the life of the process.
quorvel::ProgramState state;

// While the toolkit starts, its messages are held back: when it cannot start
// (no display, or none it can use) the user gets one clear line and exit
// status 1 instead of its diagnostics and an abort.
void StartUpMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) return;
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr,
               "quorvel: no usable display (DISPLAY=%s); the window needs one. "
               "quorvel-batch runs without.\n",
               display != nullptr && *display != '\0' ? display : "not set");
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  quorvel::PrepareSignalsForFileWriting();
  const QtMessageHandler previous = qInstallMessageHandler(StartUpMessages);
  QApplication application(argc, argv);
  qInstallMessageHandler(previous);
  application.setWindowIcon(QIcon(QStringLiteral(":/quorvel/icon.png")));
  quorvel::QtFormDialogs dialogs;
  quorvel::QtMainWindow form1(state, dialogs);
  dialogs.SetParent(&form1);
  form1.show();
  return application.exec();
}
