/*
 * Runs the map's window: it turns Windows messages into calls on a map session and paints what the
 * session holds. Keys, buttons and the mouse change the session, then Redraw marks the map's area
 * and Paint has the session prepare the scene before it draws. Two units meet here: the window's
 * own sizes are device pixels, while the session works in scene units, which are device pixels
 * divided by scale_. Closing hides the window, so its view and place last until the object is
 * destroyed.
 */
#include "win32_window/win32_map_window.h"

#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "form/window_placement.h"
#include "map/coastline_file.h"
#include "map/picture_file.h"
#include "os/windows_text.h"
#include "win32_window/win32_map_painter.h"

namespace quorvel {

namespace {

constexpr wchar_t WindowClass[] = L"QuorvelMap";
// Lengths at 96 pixels per inch; they go through Scaled before use.
constexpr int BarHeight = 36, Margin = 6, ButtonWidth = 130, ButtonHeight = 26;
constexpr double Eighth = 0.125;

// Made at a token place and size, as Layout moves it later. For a child window the menu argument
// carries the control's id, which comes back in WM_COMMAND. The control keeps using the font
// without owning it, so the font must outlive it.
HWND Child(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int id,
           HINSTANCE instance, HFONT font) {
  HWND child =
      ::CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

}  // namespace

Win32MapWindow::Win32MapWindow(const ProgramState& state, HINSTANCE instance, HWND owner)
    : state_(state), instance_(instance), owner_(owner), session_(state) {
  StartGdiplus();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  // The procedure is shared by window classes; the object it serves is passed as the last argument
  // of CreateWindowExW below.
  windowClass.lpfnWndProc = OwnerProcedure<Win32MapWindow>;
  windowClass.hInstance = instance;
  windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32515));  // the cross
  windowClass.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = WindowClass;
  ::RegisterClassExW(&windowClass);
  // A stand-by until the window exists and its scale can be read; it is replaced below before a
  // control uses it. The negative height asks for the character height without the extra leading.
  font_ = ::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg 2");
  // Created without an owner window, so it may lie behind the main window; owner_ serves to place
  // it in Show.
  window_ = ::CreateWindowExW(0, WindowClass, L"Grid map", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 800, 640, nullptr, nullptr, instance, this);
  // The monitor's scale, as the main window takes it.
  HDC screen = ::GetDC(window_);
  // 96 pixels per inch give 1, and 144 give 1.5. The lower bound keeps the scale above zero, as
  // mouse positions and sizes are divided by it.
  scale_ = std::max(1, ::GetDeviceCaps(screen, LOGPIXELSX)) / 96.0;
  ::ReleaseDC(window_, screen);
  ::DeleteObject(font_);
  font_ = ::CreateFontW(-Scaled(13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg 2");
  ::SetWindowPos(window_, nullptr, 0, 0, Scaled(800), Scaled(640),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  status_ = Child(window_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, StatusId, instance, font_);
  // Alt+R and Alt+S press these two, as their underlined letters say.
  reset_ = Child(window_, L"BUTTON", L"&Reset view", WS_TABSTOP | BS_PUSHBUTTON, ResetId, instance,
                 font_);
  colours_ = Child(window_, L"BUTTON", L"", WS_TABSTOP | BS_PUSHBUTTON, ColoursId, instance, font_);
  save_ = Child(window_, L"BUTTON", L"&Save picture\u2026", WS_TABSTOP | BS_PUSHBUTTON, SaveId,
                instance, font_);
  // These calls need the controls to exist: the first writes on the colour button, and Layout
  // moves all four.
  ShowColourSpan();
  UpdateTitle();
  Layout();
  // The coastlines and borders, shown from the start when their file is
  // there; a damaged one is told on the status line, and the map goes
  // without.
  try {
    session_.SetLines(InstalledCoastlines());
    session_.SetLinesShown(session_.HasLines());
  } catch (const LineFileError& damaged) {
    SetStatus(damaged.what());
  }
}

Win32MapWindow::~Win32MapWindow() {
  // The window goes first: its controls still use the font, and destroying it may send messages
  // that Handle answers with the members still in place.
  if (window_ != nullptr) ::DestroyWindow(window_);
  if (font_ != nullptr) ::DeleteObject(font_);
}

void Win32MapWindow::Show() {
  if (!placed_) {
    // Beside the main window, where the screen has room, the first time.
    RECT main, window;
    ::GetWindowRect(owner_, &main);
    ::GetWindowRect(window_, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor);
    // The work area leaves out the taskbar. PlaceBeside takes left, top, width and height, so the
    // Windows rectangles are converted below.
    const RECT& work = monitor.rcWork;
    const ScreenPoint at =
        PlaceBeside({main.left, main.top, main.right - main.left, main.bottom - main.top},
                    window.right - window.left, window.bottom - window.top,
                    {work.left, work.top, work.right - work.left, work.bottom - work.top});
    ::SetWindowPos(window_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Later calls leave the window where the user has moved it.
    placed_ = true;
  }
  // Before the window appears, so that its first painting shows the present grid and not the one
  // from when it was last hidden.
  StateChanged();
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
  ::SetFocus(window_);
}

void Win32MapWindow::StateChanged() {
  UpdateTitle();
  if (session_.StateChanged()) SetStatus("");  // of the grid before
  Redraw();
}

void Win32MapWindow::UpdateTitle() {
  // The name the grid was chosen by, without its folders.
  const std::string& path = state_.Grid.FileName;
  // Both kinds of slash count, as Windows accepts either: C:\grids/a.grd gives a.grd, and a path
  // without a slash is used whole.
  const std::size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  ::SetWindowTextW(window_, (L"Grid map \u2013 " + Widened(name)).c_str());
}

// The map's room in device pixels: the client area without the bar. At least 1 each way, since a
// minimised window has an empty client area and the bar would make the height negative.
SIZE Win32MapWindow::CanvasSize() const {
  RECT client;
  ::GetClientRect(window_, &client);
  return {std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom - Scaled(BarHeight), 1)};
}

// The same room in scene units, cut to whole numbers: 1000 device pixels at scale 1.5 give 666.
SIZE Win32MapWindow::SceneSize() const {
  const SIZE canvas = CanvasSize();
  return {std::max<LONG>(static_cast<LONG>(canvas.cx / scale_), 1),
          std::max<LONG>(static_cast<LONG>(canvas.cy / scale_), 1)};
}

void Win32MapWindow::Layout() {
  RECT client;
  ::GetClientRect(window_, &client);
  const int bar = Scaled(BarHeight), margin = Scaled(Margin);
  // Centres the buttons in the bar: at scale 1, a bar of 36 and a button of 26 leave 5 above and
  // below.
  const int top = client.bottom - bar + (bar - Scaled(ButtonHeight)) / 2;
  int right = client.right - margin;
  for (HWND button : {save_, colours_, reset_}) {
    right -= Scaled(ButtonWidth);
    ::MoveWindow(button, right, top, Scaled(ButtonWidth), Scaled(ButtonHeight), TRUE);
    right -= margin;
  }
  // The status line takes the rest, in two lines where it is narrow.
  ::MoveWindow(status_, margin, client.bottom - bar + 2, std::max(right - margin, 10), bar - 4,
               TRUE);
  const SIZE size = SceneSize();
  // The session gets the old size together with the new one, so size_ may change only after this
  // call.
  session_.Resize(size_.cx, size_.cy, size.cx, size.cy);
  size_ = size;
}

void Win32MapWindow::Redraw() {
  const SIZE size = CanvasSize();
  // Leaves out the bar, whose controls have not changed. The background is not erased, as Paint
  // covers the whole area.
  RECT canvas{0, 0, size.cx, size.cy};
  ::InvalidateRect(window_, &canvas, FALSE);
}

void Win32MapWindow::SetStatus(const std::string& text) {
  ::SetWindowTextW(status_, Widened(text).c_str());
}

void Win32MapWindow::ShowColourSpan() {
  ::SetWindowTextW(colours_, session_.Colours() == ColourSpan::View ? L"Colours: this view"
                                                                    : L"Colours: whole grid");
}

void Win32MapWindow::Paint() {
  PAINTSTRUCT paint;
  HDC context = ::BeginPaint(window_, &paint);
  const SIZE size = CanvasSize();
  const SIZE scene = SceneSize();
  // Comes before Scene and Shading are read below, so that both match the window's present size.
  session_.Prepare(scene.cx, scene.cy);
  // Drawn aside first, then shown at once: no flicker while it is drawn.
  HDC aside = ::CreateCompatibleDC(context);
  HBITMAP picture = ::CreateCompatibleBitmap(context, size.cx, size.cy);
  // Kept to be selected back before the picture is deleted, as GDI does not delete a bitmap that
  // is still selected into a context.
  HGDIOBJ previous = ::SelectObject(aside, picture);
  // The scene may fall short of the canvas by a pixel or so: 666 units at scale 1.5 cover 999 of
  // 1000 pixels. Without this fill the last column would show whatever the new bitmap held.
  RECT all{0, 0, size.cx, size.cy};
  ::FillRect(aside, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  PaintMapOn(aside, session_.Scene(), session_.Shading(), scale_);
  ::BitBlt(context, 0, 0, size.cx, size.cy, aside, 0, 0, SRCCOPY);
  ::SelectObject(aside, previous);
  ::DeleteObject(picture);
  ::DeleteDC(aside);
  ::EndPaint(window_, &paint);
}

void Win32MapWindow::SavePicture() {
  // The dialog reads this buffer before it writes to it: the zero at its start means that no name
  // is suggested.
  std::vector<wchar_t> name(32768, L'\0');
  OPENFILENAMEW box{};
  box.lStructSize = sizeof box;
  box.hwndOwner = window_;
  box.lpstrFile = name.data();
  box.nMaxFile = static_cast<DWORD>(name.size());
  // Pairs of text and pattern, each ended by a zero, with one more zero closing the list; the
  // literal's own terminator is that last one.
  box.lpstrFilter = L"PNG pictures (*.png)\0*.png\0";
  box.lpstrDefExt = L"png";
  box.lpstrTitle = L"Save picture";
  box.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  // Also false when the user cancels, so nothing is reported.
  if (!::GetSaveFileNameW(&box)) return;
  // Written as a result file is: a failure leaves an existing file whole.
  try {
    const std::string file = PictureFileName(Narrowed(name.data()));
    // At the monitor's own pixels: at 200 % a picture twice as wide, its
    // text and lines as sharp as shown.
    const SIZE scene = SceneSize();
    session_.Prepare(scene.cx, scene.cy);
    const std::vector<Rgb> pixels = MapPixels(session_.Scene(), session_.Shading(), scale_);
    // The size passed here has to come to the same numbers as the one MapPixels worked out, since
    // EncodePng reads the pixels row by row with this width.
    WritePictureFile(state_, file, EncodePng(pixels, Scaled(scene.cx), Scaled(scene.cy)));
  } catch (const Failure& failure) {
    const std::string words = failure.SystemText();
    const std::string text =
        words.empty() ? failure.what() : std::string(failure.what()) + " (" + words + ")";
    ::MessageBoxW(window_, Widened(text).c_str(), L"Save picture", MB_OK | MB_ICONERROR);
  }
}

// Carries out a key's command and tells whether the key was one of the map's. The buttons come
// here too, with their key's letter. Key codes of letters are the capitals, with or without Shift.
bool Win32MapWindow::Key(WPARAM key) {
  switch (key) {
    case 'R':
    case VK_HOME:
      session_.ResetView();
      SetStatus("");  // what the line told was of the view before
      break;
    case 'C':
      // Switches to the other of the two spans; the button's text is renewed afterwards, as it
      // names the span in use.
      session_.SetColourSpan(session_.Colours() == ColourSpan::View ? ColourSpan::WholeGrid
                                                                    : ColourSpan::View);
      ShowColourSpan();
      break;
    case 'N':
      session_.SetNames(!session_.Names());
      break;
    case 'L':
      session_.SetLinesShown(!session_.LinesShown());
      break;
    case VK_OEM_PLUS:
    case VK_ADD:
      session_.Zoom(ZoomStep);
      break;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      // The exact inverse of the step above, so one press each way returns to the same
      // magnification.
      session_.Zoom(1 / ZoomStep);
      break;
    case VK_LEFT:
      session_.Move(-Eighth, 0);
      break;
    case VK_RIGHT:
      session_.Move(Eighth, 0);
      break;
    case VK_UP:
      // Up is positive here, against the direction of pixel rows.
      session_.Move(0, Eighth);
      break;
    case VK_DOWN:
      session_.Move(0, -Eighth);
      break;
    default:
      // Returns before Redraw; Handle then leaves the key to Windows.
      return false;
  }
  Redraw();
  return true;
}

LRESULT Win32MapWindow::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the map covers its room; the bar's controls paint themselves
    case WM_SIZE:
      // The constructor resizes the window before it creates the controls, so this message can
      // arrive while there is nothing to lay out.
      if (status_ != nullptr) Layout();
      ::InvalidateRect(window_, nullptr, TRUE);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(l);
      limits->ptMinTrackSize = {480, 320};
      return 0;
    }
    case WM_CLOSE:
      ::ShowWindow(window_, SW_HIDE);  // kept for the next "Show map"
      return 0;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case ResetId:
          Key('R');
          break;
        case ColoursId:
          Key('C');
          break;
        case SaveId:
          SavePicture();
          break;
        default:
          break;
      }
      ::SetFocus(window_);  // the keys go to the map again
      return 0;
    case WM_GETDLGCODE:
      // The map keeps its letters and arrows; Tab and Alt with a letter go
      // to the buttons, as the message loop's dialog handling moves them.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (Key(w)) return 0;
      break;
    case WM_MOUSEWHEEL: {
      // The wheel message gives screen coordinates, unlike the other mouse messages here. They can
      // be negative on a monitor left of the main one, which GET_X_LPARAM keeps and LOWORD would
      // lose.
      POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      ::ScreenToClient(window_, &at);
      // One notch is 120, so it counts as 1; a finer wheel that reports 30 gives 0.25.
      session_.Wheel(GET_WHEEL_DELTA_WPARAM(w) / 120.0, at.x / scale_, at.y / scale_);
      Redraw();
      return 0;
    }
    case WM_LBUTTONDOWN:
      ::SetCapture(window_);
      ::SetFocus(window_);
      // The mouse was captured above, so a drag that leaves the window still delivers its moves
      // and its release.
      session_.Press(GET_X_LPARAM(l) / scale_, GET_Y_LPARAM(l) / scale_);
      return 0;
    case WM_MOUSEMOVE: {
      const double x = GET_X_LPARAM(l) / scale_, y = GET_Y_LPARAM(l) / scale_;
      // Windows reports the pointer's leaving once for each request, so the request is renewed
      // after WM_MOUSELEAVE. When it fails, tracking_ stays false and the next move tries again.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
        tracking_ = ::TrackMouseEvent(&track) != FALSE;
      }
      if (session_.MoveTo(x, y)) Redraw();
      // Both are scene units. Below the map lies the bar, where there is no point to describe and
      // the line is cleared.
      SetStatus(y < size_.cy ? session_.Hover(x, y) : std::string());
      return 0;
    }
    case WM_MOUSELEAVE:
      // The pointer has left the map: there is no point to tell of.
      tracking_ = false;
      SetStatus("");
      return 0;
    case WM_LBUTTONUP: {
      ::ReleaseCapture();
      const std::optional<GeoPoint> clicked =
          session_.Release(GET_X_LPARAM(l) / scale_, GET_Y_LPARAM(l) / scale_);
      // Release may give no point, and onPick may not be set; in either case nothing is picked.
      if (clicked && onPick) onPick(clicked->lat, clicked->lon);
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, w, l);
}

}  // namespace quorvel
