// quorvel-screenshot OUTPUT.png GRID_FILE: shows the window with the grid
// loaded and a point typed in, and saves a picture of it.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "window/qt_form_dialogs.h"
#include "window/qt_main_window.h"
#include "window/qt_text.h"

namespace {

quorvel::ProgramState state;

// Answers the one grid dialog with the given file; errors are printed.
class PresetDialogs : public quorvel::FormDialogs {
 public:
  explicit PresetDialogs(std::string grid) : grid_(std::move(grid)) {}
  bool Execute(quorvel::DialogRole, std::string& fileName) override {
    fileName = grid_;
    return true;
  }
  void ShowError(const std::string& text, const std::string&) override {
    std::fprintf(stderr, "error: %s\n", text.c_str());
  }

 private:
  std::string grid_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quorvel-screenshot OUTPUT.png GRID_FILE\n");
    return 2;
  }
  QApplication application(argc, argv);
  PresetDialogs dialogs(argv[2]);
  quorvel::QtMainWindow form1(state, dialogs);
  form1.show();
  form1.Button(1)->click();
  const char* typed[] = {"46", "15", "30", "14", "20", "0"};  // Edit1 to Edit6
  for (int e = 0; e < 6; ++e) {
    form1.Edit(quorvel::layout::RoleOfEdit(e + 1))->setText(quorvel::ToQString(typed[e]));
  }
  const QString output = quorvel::ToQString(argv[1]);
  bool saved = false;
  QTimer::singleShot(300, [&] {
    saved = form1.grab().save(output);
    application.quit();
  });
  application.exec();
  if (!saved) std::fprintf(stderr, "cannot write %s\n", argv[1]);
  return saved ? 0 : 1;
}
