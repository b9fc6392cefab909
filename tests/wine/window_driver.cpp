// Drives quorvel.exe as a user would, through Windows messages, under Wine:
// the window opens with the caption "Quorvel"; the keyboard entry of the
// README's example point shows its value; a box whose text is not wholly a
// number gets a red frame; a grid file's long name keeps to its room; an
// error box appears and closes.
// At a monitor scale given as the third argument (2 for 200 %, with Wine's
// pixels per inch set to 192), every place is that many times as far.
// usage: window_driver QUORVEL_EXE GRID_FILE [SCALE]    (exit status 0 when all hold)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int LabelIdBase = 1000;
constexpr int EditIdBase = 3000;
constexpr int ShowMapId = 2004;
int failures = 0;
int scale = 1;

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

// Asks the map for "Save picture…", names the file in the dialog, and checks
// the PNG written: its signature and its size in its header.
void SavePicture(HWND map, DWORD process, int width, int height) {
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"quorvel-map-test.png";
  ::DeleteFileW(path.c_str());
  ::PostMessageW(map, WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), 0);
  HWND dialog = WaitFor(L"#32770", L"Save picture", process);
  Check(dialog != nullptr, "\"Save picture\" asks for a name");
  if (dialog == nullptr) return;
  HWND name = nullptr;
  ::EnumChildWindows(
      dialog,
      [](HWND child, LPARAM found) {
        wchar_t kind[32];
        ::GetClassNameW(child, kind, 32);
        if (std::wstring(kind) != L"Edit" || !::IsWindowVisible(child)) return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&name));
  Check(name != nullptr, "the dialog has a name box");
  if (name == nullptr) return;
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  unsigned char header[24] = {};
  bool read = false;
  for (int attempt = 0; attempt < 100 && !read; ++attempt) {
    ::Sleep(100);
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    DWORD got = 0;
    read = ::ReadFile(file, header, sizeof header, &got, nullptr) && got == sizeof header;
    ::CloseHandle(file);
  }
  Check(read && std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) == 0, "a PNG picture is written");
  auto number = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  std::printf("picture %d x %d, map %d x %d\n", number(16), number(20), width, height);
  Check(std::abs(number(16) - width) <= 1 && std::abs(number(20) - height) <= 1,
        "the picture has the map's size in the monitor's pixels");
  ::DeleteFileW(path.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 4) {
    std::printf("usage: window_driver QUORVEL_EXE GRID_FILE [SCALE|fit]\n");
    return 2;
  }
  // "fit": only that the window, on a screen too small for its layout at
  // the monitor's scale, fits the work area with every control whole.
  const bool fitOnly = argc == 4 && std::wstring(argv[3]) == L"fit";
  if (argc == 4 && !fitOnly) scale = std::max(1, _wtoi(argv[3]));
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
  if (fitOnly) {
    RECT window, work, client;
    ::GetWindowRect(form, &window);
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::GetClientRect(form, &client);
    std::printf("window %ld x %ld in a work area of %ld x %ld\n", window.right - window.left,
                window.bottom - window.top, work.right - work.left, work.bottom - work.top);
    Check(window.left >= work.left && window.top >= work.top && window.right <= work.right &&
              window.bottom <= work.bottom,
          "the window fits the work area");
    for (HWND child = ::GetWindow(form, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      RECT place;
      ::GetWindowRect(child, &place);
      ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
      if (place.right > client.right || place.bottom > client.bottom) {
        std::printf("control %d at %ld,%ld-%ld,%ld\n", ::GetDlgCtrlID(child), place.left, place.top,
                    place.right, place.bottom);
        Check(false, "every control lies whole in the window");
      }
    }
    ::PostMessageW(form, WM_CLOSE, 0, 0);
    Check(::WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0, "the window closes");
    return failures == 0 ? 0 : 1;
  }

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
  Check(RedAt(form, scale * 160 - 1, scale * (224 + 12)),
        "a box not wholly a number has a red frame");
  Type(form, 1, L"46");
  Check(!RedAt(form, scale * 160 - 1, scale * (224 + 12)),
        "the frame goes when the box holds a number");

  // Every control at the monitor's scale: Select grid is 121 x 33 at 100 %.
  RECT button;
  ::GetWindowRect(::GetDlgItem(form, 2001), &button);
  std::printf("Select grid is %ld x %ld\n", button.right - button.left, button.bottom - button.top);
  Check(button.right - button.left == scale * 121 && button.bottom - button.top == scale * 33,
        "the buttons follow the monitor's scale");

  // The grid file's name, longer than its room, keeps clear of the header
  // values to its right; its text stays whole.
  HWND gridName = ::GetDlgItem(form, LabelIdBase + 7);
  RECT name;
  ::GetWindowRect(gridName, &name);
  ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&name), 2);
  std::printf("Label7 spans %ld to %ld\n", name.left, name.right);
  Check(name.right <= scale * 472, "a long grid file name keeps to its room");
  Check(Text(gridName) == argv[2], "the name's text is whole");

  // The map window: opened by "Show map", titled by the grid's name; the
  // pointer over the map tells its point and value, a click fills the six
  // boxes, and "Save picture…" writes a PNG of the map's size.
  ::SendMessageW(::GetDlgItem(form, ShowMapId), BM_CLICK, 0, 0);
  HWND map = WaitFor(L"QuorvelMap", nullptr, process.dwProcessId);
  Check(map != nullptr, "\"Show map\" opens the map window");
  if (map != nullptr) {
    std::printf("map title \"%ls\"\n", Text(map).c_str());
    Check(Text(map) == L"Grid map \u2013 grid.txt", "its title names the grid file");
    RECT client;
    ::GetClientRect(map, &client);
    const int width = client.right, height = client.bottom - scale * 36;
    const LPARAM middle = MAKELPARAM(width / 2, height / 2);
    ::SendMessageW(map, WM_MOUSEMOVE, 0, middle);
    const std::wstring hover = Text(::GetDlgItem(map, 100));
    std::printf("hover \"%ls\"\n", hover.c_str());
    Check(hover.find(L"lat\u00A0") == 0 && hover.find(L"value ") != std::wstring::npos,
          "the status line tells the point under the pointer and its value");
    // A press on the read-out below the map (to copy it) leaves the typed
    // point as it was.
    const LPARAM readOut = MAKELPARAM(width / 2, height + scale * 8);
    ::SendMessageW(map, WM_LBUTTONDOWN, MK_LBUTTON, readOut);
    ::SendMessageW(map, WM_LBUTTONUP, 0, readOut);
    Check(Text(::GetDlgItem(form, EditIdBase + 3)) == L"30",
          "a click on the read-out leaves the boxes as typed");
    const LPARAM elsewhere = MAKELPARAM(width / 3, height / 3);
    ::SendMessageW(map, WM_LBUTTONDOWN, MK_LBUTTON, elsewhere);
    ::SendMessageW(map, WM_LBUTTONUP, 0, elsewhere);
    const std::wstring value = Text(::GetDlgItem(form, LabelIdBase + 15));
    std::printf("after the click: Edit1 \"%ls\", Label15 \"%ls\"\n",
                Text(::GetDlgItem(form, EditIdBase + 1)).c_str(), value.c_str());
    Check(Text(::GetDlgItem(form, EditIdBase + 3)) != L"30" && value != L"    47.302" &&
              value.find(L'.') != std::wstring::npos,
          "a click fills the six boxes and the value follows");
    // Tab from the map goes to its first button, Shift is not needed: the
    // map's keys are its own, its buttons reached by Tab.
    ::SetForegroundWindow(map);
    ::PostMessageW(map, WM_KEYDOWN, VK_TAB, 0x000F0001);
    ::PostMessageW(map, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC00F0001));
    ::Sleep(500);
    GUITHREADINFO focus{};
    focus.cbSize = sizeof focus;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(map, nullptr), &focus);
    std::printf("focus after Tab: control %d\n", ::GetDlgCtrlID(focus.hwndFocus));
    Check(focus.hwndFocus != nullptr && ::GetParent(focus.hwndFocus) == map &&
              ::GetDlgCtrlID(focus.hwndFocus) >= 101 && ::GetDlgCtrlID(focus.hwndFocus) <= 103,
          "Tab moves from the map to its buttons");
    Check(Text(::GetDlgItem(map, 101)) == L"&Reset view" &&
              Text(::GetDlgItem(map, 103)) == L"&Save picture\u2026",
          "Alt+R and Alt+S are the buttons' keys");
    SavePicture(map, process.dwProcessId, width, height);
  }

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
