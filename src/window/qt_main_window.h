#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <array>

#include "form/form_controller.h"
#include "form/form_controls.h"
#include "program/dispatch.h"
#include "program/form_dialogs.h"
#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {
class MapWindow;
}

namespace quorvel {

// The program's one window. It builds the controls and forwards their events
// to the handlers through the shared dispatch; the handlers see it only as a
// FormView.
class QtMainWindow : public QWidget, public FormView {
  Q_OBJECT

 public:
  // Builds the controls, then runs ResetAtStartUp on the state.
  QtMainWindow(ProgramState& state, FormDialogs& dialogs, QWidget* parent = nullptr);

  void SetCaption(CaptionRole label, const std::string& caption) override;
  std::string EditText(BoxRole edit) override;
  bool ExecuteDialog(DialogRole dialog, std::string& fileName) override;
  void ShowError(const std::string& text, const std::string& title) override;

  QLabel* Label(CaptionRole label) const { return labels_[layout::LabelNumber(label) - 1]; }
  QLineEdit* Edit(BoxRole edit) const { return edits_[layout::EditNumber(edit) - 1]; }
  QPushButton* Button(int number) const { return buttons_[number - 1]; }
  QWidget* Client() const { return client_; }
  QWidget* Splitter() const { return splitter1_; }
  QLabel* Picture() const { return image2_; }
  QPushButton* ShowMapButton() const { return showMap_; }
  QComboBox* MethodChoice() const { return method_; }
  // The map window, once "Show map" has opened it.
  MapWindow* Map() const { return map_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The first time it is shown, the window is fitted to the screen's free
  // area: a small screen or a large scale shows the form in its scroll area.
  void showEvent(QShowEvent* event) override;

 private:
  // The map beside the main window is never narrower than this where it
  // can help it.
  static constexpr int MapLeastWidth = 400;

  // The room a window's frame takes around its contents.
  QSize WindowFrameAllowance() const;
  void BuildGraphicControls();
  void BuildButtonsAndEdits();
  void BuildMethodChoice(const QFont& font);
  void ShowMap();
  void FillKeyboardBoxes(double lat, double lon);

  ProgramState& state_;
  FormDialogs& dialogs_;
  FormController controller_;
  QScrollArea* scroll_ = nullptr;
  QWidget* client_ = nullptr;
  QLabel* image2_ = nullptr;
  QWidget* splitter1_ = nullptr;
  std::array<QLabel*, layout::LabelCount> labels_{};
  std::array<QPushButton*, 3> buttons_{};
  std::array<QLineEdit*, 6> edits_{};
  QPushButton* showMap_ = nullptr;
  QComboBox* method_ = nullptr;
  MapWindow* map_ = nullptr;
  bool fitted_ = false;
};

}  // namespace quorvel
