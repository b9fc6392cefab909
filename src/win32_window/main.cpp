// quorvel.exe: the window on Windows.
// clang-format off
#include <windows.h>  // before the other Windows headers, which need it
// clang-format on

#include <commctrl.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "os/file_replacement.h"
#include "os/windows_text.h"
#include "win32_window/win32_form.h"

namespace {

// The program's one record, in static storage for the life of the process.
quorvel::ProgramState state;

// Started in its own folder (as the Start menu's shortcut starts it, in
// Program Files, where a user cannot save), the window works in the user's
// Documents instead: the file dialogs open there first.
void LeaveTheProgramsFolder() {
  wchar_t program[MAX_PATH], current[MAX_PATH];
  if (::GetModuleFileNameW(nullptr, program, MAX_PATH) == 0) return;
  if (::GetCurrentDirectoryW(MAX_PATH, current) == 0) return;
  std::wstring folder(program);
  const std::size_t slash = folder.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return;
  folder.resize(slash);
  if (::lstrcmpiW(folder.c_str(), current) != 0) return;
  PWSTR documents = nullptr;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents))) {
    ::SetCurrentDirectoryW(documents);
  }
  ::CoTaskMemFree(documents);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  ::InitCommonControlsEx(&controls);
  quorvel::PrepareSignalsForFileWriting();
  LeaveTheProgramsFolder();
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
    // The same in the map window: Tab between its buttons, Alt+R and Alt+S.
    const HWND map = form.MapWindow();
    if (map != nullptr && (message.hwnd == map || ::IsChild(map, message.hwnd)) &&
        ::IsDialogMessageW(map, &message)) {
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
