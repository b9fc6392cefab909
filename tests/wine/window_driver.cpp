// Drives quorvel.exe as a user would, through Windows messages, under Wine:
// the window opens with the caption "Quorvel"; the keyboard entry of the
// README's example point shows its value; a box whose text is not wholly a
// number gets a red frame; a grid file's long name keeps to its room; an
// error box appears and closes.
// usage: window_driver QUORVEL_EXE GRID_FILE    (exit status 0 when all hold)
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int LabelIdBase = 1000;
constexpr int EditIdBase = 3000;
int failures = 0;

void Check(bool condition, const char* what) {
  std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
  if (!condition) ++failures;
}

std::wstring Text(HWND window) {
  wchar_t text[512] = L"";
  ::SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, nullptr);
  return text;
}

// Whether the form's client area is red at (x, y), once it has painted.
bool RedAt(HWND form, int x, int y) {
  ::RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ::Sleep(300);
  HDC context = ::GetDC(form);
  const COLORREF colour = ::GetPixel(context, x, y);
  ::ReleaseDC(form, context);
  return colour == RGB(255, 0, 0);
}

HWND WaitFor(const wchar_t* windowClass, const wchar_t* title, DWORD process) {
  for (int attempt = 0; attempt < 300; ++attempt) {
    for (HWND window = ::FindWindowExW(nullptr, nullptr, windowClass, title); window != nullptr;
         window = ::FindWindowExW(nullptr, window, windowClass, title)) {
      DWORD owner = 0;
      ::GetWindowThreadProcessId(window, &owner);
      if (owner == process && ::IsWindowVisible(window)) return window;
    }
    ::Sleep(100);
  }
  return nullptr;
}

void Type(HWND form, int edit, const wchar_t* text) {
  ::SendMessageW(::GetDlgItem(form, EditIdBase + edit), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(text));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::printf("usage: window_driver QUORVEL_EXE GRID_FILE\n");
    return 2;
  }
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" \"" + argv[2] + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::printf("FAILED: cannot start the window (%lu)\n", ::GetLastError());
    return 1;
  }
  HWND form = WaitFor(L"QuorvelForm1", nullptr, process.dwProcessId);
  Check(form != nullptr, "the window opens");
  if (form == nullptr) return 1;
  Check(Text(form) == L"Quorvel", "its caption is \"Quorvel\"");

  // The README's example point: 46 30 20 north, 15 14 0 east.
  const wchar_t* typed[] = {L"46", L"15", L"30", L"14", L"20", L"0"};  // Edit1 to Edit6
  for (int e = 0; e < 6; ++e) Type(form, e + 1, typed[e]);
  const std::wstring value = Text(::GetDlgItem(form, LabelIdBase + 15));
  std::printf("Label15 shows \"%ls\"\n", value.c_str());
  Check(value == L"    47.302", "the keyboard entry shows the example's value");
  Check(Text(::GetDlgItem(form, LabelIdBase + 2)) == L"   45.00", "the grid's header is shown");

  // "46abc" reads 46, as before, and the box shows a red frame until its
  // text is a number again.
  Type(form, 1, L"46abc");
  Check(Text(::GetDlgItem(form, LabelIdBase + 15)) == L"    47.302", "\"46abc\" reads 46");
  Check(RedAt(form, 160 - 1, 224 + 12), "a box not wholly a number has a red frame");
  Type(form, 1, L"46");
  Check(!RedAt(form, 160 - 1, 224 + 12), "the frame goes when the box holds a number");

  // The grid file's name, longer than its room, keeps clear of the header
  // values to its right; its text stays whole.
  HWND gridName = ::GetDlgItem(form, LabelIdBase + 7);
  RECT name;
  ::GetWindowRect(gridName, &name);
  ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&name), 2);
  std::printf("Label7 spans %ld to %ld\n", name.left, name.right);
  Check(name.right <= 472, "a long grid file name keeps to its room");
  Check(Text(gridName) == argv[2], "the name's text is whole");

  // A latitude beyond the range of a double: the error box.
  std::thread typing([form] { Type(form, 1, L"1e400"); });
  HWND box = WaitFor(L"#32770", nullptr, process.dwProcessId);
  Check(box != nullptr, "an error box appears");
  if (box != nullptr) {
    Check(Text(::GetDlgItem(box, 0xFFFF)).find(L"Floating point overflow") != std::wstring::npos,
          "it says \"Floating point overflow\"");
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  typing.join();
  Check(box == nullptr || !::IsWindow(box), "the error box closes");

  ::PostMessageW(form, WM_CLOSE, 0, 0);
  Check(::WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0, "the window closes");
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return failures == 0 ? 0 : 1;
}
