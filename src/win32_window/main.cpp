// quorvel.exe: the window on Windows.
// clang-format off
#include <windows.h>  // before the other Windows headers, which need it
// clang-format on

#include <commctrl.h>
#include <shellapi.h>

#include "os/file_replacement.h"
#include "os/windows_text.h"
#include "win32_window/win32_form.h"

namespace {

// The program's one record, in static storage for the life of the process.
quorvel::ProgramState state;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  ::InitCommonControlsEx(&controls);
  quorvel::PrepareSignalsForFileWriting();
  quorvel::Win32Form form(state, instance);
  ::ShowWindow(form.Window(), show);
  ::UpdateWindow(form.Window());
  // quorvel.exe GRID_FILE starts with that grid loaded.
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (args != nullptr && count == 2) form.SelectGridAtStart(quorvel::Narrowed(args[1]));
  if (args != nullptr) ::LocalFree(args);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and Shift-Tab move the focus, Enter and Space press the button that
    // has it.
    if (::IsDialogMessageW(form.Window(), &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
