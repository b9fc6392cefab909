#pragma once

// windows.h before the other Windows headers, which need it.
#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "form/form_controller.h"
#include "form/form_controls.h"
#include "form/window_placement.h"
#include "program/dispatch.h"
#include "program/form_view.h"
#include "program/program_state.h"
#include "win32_window/owner_procedure.h"
#include "win32_window/win32_map_window.h"

namespace quorvel {

// The main window as a native Windows window, at the layout every front end
// has: the picture, the labels (static controls, each with its label's
// number + LabelIdBase as its id), the shapes and the splitter drawn over
// the picture, the buttons, the six edit boxes and the method's choice. It forwards their events
// to the handlers through the shared dispatch; the handlers see it only as a
// FormView.
class Win32Form : public FormView {
 public:
  static constexpr int LabelIdBase = 1000;
  static constexpr int ButtonIdBase = 2000;  // Button1 to Button3
  static constexpr int ShowMapId = 2004;
  static constexpr int EditIdBase = 3000;  // Edit1 to Edit6
  static constexpr int MethodCaptionId = 4000;
  static constexpr int MethodChoiceId = 4001;  // the interpolation method

  Win32Form(ProgramState& state, HINSTANCE instance);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  HWND Window() const { return window_; }
  // The map window, once "Show map" opened it; null before.
  HWND MapWindow() const { return map_ != nullptr ? map_->Window() : nullptr; }
  // Runs "Select grid" with its dialog answered by this file: quorvel.exe
  // GRID_FILE, as "Open with" starts it, and a file dropped on the window.
  void SelectGridAtStart(const std::string& fileName);

  void SetCaption(CaptionRole label, const std::string& caption) override;
  std::string EditText(BoxRole edit) override;
  bool ExecuteDialog(DialogRole dialog, std::string& fileName) override;
  void ShowError(const std::string& text, const std::string& title) override;

 private:
  template <typename Owner>
  friend LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void BuildControls();
  void Paint();
  HFONT Font(int height, bool bold);
  // Places, sizes and fonts every control at the window's scale.
  void LayOut();
  // The free area of the window's monitor, and the scale the layout takes
  // on it: the monitor's, or lower where the whole window would not fit.
  ScreenRect WorkArea() const;
  UINT FittedToWorkArea(UINT monitorDpi) const;
  // A length of the layout, at 96 pixels per inch, at the window's scale.
  int Scaled(int length) const { return ::MulDiv(length, static_cast<int>(dpi_), 96); }
  void ShowMap();
  // Fills the six boxes with a point, each box's change running as typed.
  void FillKeyboardBoxes(double lat, double lon);
  // Gives the control a tooltip, empty (not shown) until SetTooltip.
  void AddTooltip(HWND control);
  void SetTooltip(HWND control, const std::wstring& text);
  // A red frame and what the text is read as, when it is not wholly a number.
  void ShowBoxReading(int index);

  ProgramState& state_;
  FormController controller_;
  HINSTANCE instance_;
  HWND window_ = nullptr;
  HBITMAP picture_ = nullptr;
  std::array<HWND, layout::LabelCount> labels_{};
  std::array<HWND, 3> buttons_{};
  std::array<HWND, 6> edits_{};
  HWND showMap_ = nullptr;
  UINT dpi_ = 96;
  // Each label's caption as given, to size it again at another scale.
  std::array<std::string, layout::LabelCount> captions_{};
  std::unique_ptr<Win32MapWindow> map_;
  HWND method_ = nullptr;
  HWND methodCaption_ = nullptr;
  std::array<HFONT, 4> fonts_{};  // 13, 15, 16 pixels bold, 13 regular
  std::array<HBRUSH, layout::LabelCount> labelBrushes_{};
  HWND tooltips_ = nullptr;
  std::array<bool, 6> boxNotANumber_{};  // drawn with a red frame
  std::string presetAnswer_;             // the next open dialog's answer, when not empty
  bool ready_ = false;                   // the controls exist: edit changes go to the handlers
  // The folder each kind of dialog was last closed in: open, save.
  std::wstring openFolder_, saveFolder_;
};

}  // namespace quorvel
