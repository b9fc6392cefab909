/*
 * Builds the program's main window and joins it to the controller, which is given the program's
 * state and this form. The constructor goes in a fixed order: it creates the window, fits the
 * scale to the monitor, creates the controls, lays them out, and only then sets ready_. After
 * that, Windows messages arrive at Handle, which passes clicks, typing and choices to controller_
 * and draws the rest itself. Places in the layout tables are unscaled and go through Scaled, so
 * dpi_ has to be right before anything is measured or moved. Fonts, brushes and the picture belong
 * to the form and are freed in its destructor.
 */
#include "win32_window/win32_form.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "form/caption_text.h"
#include "form/form_controls.h"
#include "form/form_layout.h"
#include "form/keyboard_entry.h"
#include "form/window_placement.h"
#include "grid_selection/select_grid.h"
#include "map/map_text.h"
#include "os/windows_text.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"
#include "program/dispatch.h"

namespace quorvel {

namespace {

using namespace layout;

constexpr wchar_t WindowClass[] = L"QuorvelForm1";
constexpr int PictureResource = 101;
constexpr int BoxFrameWidth = 2;  // the red frame around a box not wholly a number

// Colour has red in bits 16 to 23 and blue in the lowest byte, while COLORREF has red lowest.
// 0xFF8000 gives RGB(255, 128, 0), stored as 0x000080FF.
COLORREF Native(Colour colour) {
  return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// The window's pixels per inch: its monitor's where Windows tells them
// (Windows 10 on), else the system's.
UINT WindowDpi(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  // The function is looked up while running, so the program still starts on a Windows whose
  // user32.dll lacks it. The static keeps the answer, null included, so the lookup is made once.
  static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (dpiForWindow != nullptr) {
    const UINT dpi = dpiForWindow(window);
    // Zero means that Windows could not tell for this window; the system's value below is used
    // then.
    if (dpi != 0) return dpi;
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// Returns the layout row of a label, or null when the table has none. BuildControls and LayOut use
// the ValueHeading row without a check, so the table has to keep it.
const GraphicControl* LabelControl(CaptionRole label) {
  for (const GraphicControl& control : GraphicControls) {
    if (control.kind == Kind::Label && control.label == label) return &control;
  }
  return nullptr;
}

}  // namespace

Win32Form::Win32Form(ProgramState& state, HINSTANCE instance)
    : state_(state), controller_(state, *this), instance_(instance) {
  // The map window exists only after the first "Show map", so until then a change of state has
  // nobody to tell.
  controller_.OnStateChanged([this] {
    if (map_ != nullptr) map_->StateChanged();
  });
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = OwnerProcedure<Win32Form>;
  windowClass.hInstance = instance;
  windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  // The class owns this brush once it is registered, so the destructor does not delete it.
  windowClass.hbrBackground = ::CreateSolidBrush(Native(BtnFace));
  windowClass.lpszClassName = WindowClass;
  ::RegisterClassExW(&windowClass);
  // As a DIB section the picture keeps its own colour format instead of taking the screen's. If
  // loading fails, picture_ is null and Paint leaves the picture out.
  picture_ = static_cast<HBITMAP>(::LoadImageW(instance, MAKEINTRESOURCEW(PictureResource),
                                               IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));

  // The window paints its picture under the labels too, whose transparent
  // text shows it.
  const DWORD style = WS_OVERLAPPEDWINDOW;
  // The window has to exist before its monitor, and so its scale, can be known; the size given
  // here is therefore provisional. Passing this as the last argument lets OwnerProcedure tie the
  // window to the form, so Handle already runs during this call, with ready_ still false.
  window_ = ::CreateWindowExW(0, WindowClass, L"Quorvel", style, WindowLeft, WindowTop, ClientWidth,
                              ClientHeight, nullptr, nullptr, instance, this);
  // The layout is at 96 pixels per inch: every place, size and font follows
  // the monitor's scale.
  dpi_ = FittedToWorkArea(WindowDpi(window_));
  // The rectangle starts as the client area alone; AdjustWindowRect moves its edges outwards by
  // the frame. Left and top become negative, so the outer size is right minus left and bottom
  // minus top.
  RECT outer{0, 0, Scaled(ClientWidth), Scaled(ClientHeight)};
  ::AdjustWindowRect(&outer, style, FALSE);
  // The place Windows gave the window is the wish passed to FitOnScreen; only the size is worked
  // out anew.
  RECT placed;
  ::GetWindowRect(window_, &placed);
  const ScreenRect fitted = FitOnScreen(
      {placed.left, placed.top, outer.right - outer.left, outer.bottom - outer.top}, WorkArea());
  ::SetWindowPos(window_, nullptr, fitted.left, fitted.top, fitted.width, fitted.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  // The controls are created at unscaled places, and LayOut moves them at once to their scaled
  // ones. The two calls cannot be swapped, as LayOut needs the handles.
  BuildControls();
  LayOut();
  ResetAtStartUp(state_);
  ::DragAcceptFiles(window_, TRUE);
  // From here on Handle acts on changes in the edit boxes and on a change of scale; before this it
  // leaves both alone.
  ready_ = true;
}

Win32Form::~Win32Form() {
  // Fonts are made on demand and brushes only for painted labels, so slots can be null.
  for (HFONT font : fonts_) {
    if (font != nullptr) ::DeleteObject(font);
  }
  for (HBRUSH brush : labelBrushes_) {
    if (brush != nullptr) ::DeleteObject(brush);
  }
  if (picture_ != nullptr) ::DeleteObject(picture_);
}

// Gives the cached font of a size and weight, making it at the current scale on first use. Bold 13
// is slot 0, bold 15 slot 1, other bold sizes share slot 2, and all regular text shares slot 3. A
// shared slot keeps the height that was asked for first, so a new size needs a slot of its own.
HFONT Win32Form::Font(int height, bool bold) {
  const int slot = !bold ? 3 : height == 13 ? 0 : height == 15 ? 1 : 2;
  if (fonts_[slot] == nullptr) {
    // A negative height asks for the height of the characters, without the font's internal
    // leading.
    fonts_[slot] = ::CreateFontW(-Scaled(height), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                 FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  }
  return fonts_[slot];
}

// Creates every child control once, at unscaled places. Each control's ID is its group's base plus
// its number counted from 1, which is how Handle finds the control again from a message.
void Win32Form::BuildControls() {
  // Made before the other controls, since AddTooltip registers them with it. The main window owns
  // it, so it is destroyed along with that window.
  tooltips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                                nullptr, instance_, nullptr);
  for (const GraphicControl& control : GraphicControls) {
    if (control.kind != Kind::Label) continue;
    // Label numbers count from 1 and the arrays from 0: label 19 is kept at index 18 and has the
    // ID LabelIdBase + 19.
    const int index = layout::LabelNumber(control.label) - 1;
    // A file's name too long for its room is shortened in the middle as it
    // is drawn, its text kept whole; the label takes the mouse for its
    // tooltip.
    const bool fileName = CaptionRoom(control.label) > 0;
    // SS_NOPREFIX shows an ampersand in a caption or file name as it is, instead of underlining
    // the next letter.
    const DWORD style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX |
                        (fileName ? SS_PATHELLIPSIS | SS_NOTIFY : 0);
    HWND label = ::CreateWindowExW(
        0, L"STATIC", L"", style, control.left, control.top, control.width, control.height, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(LabelIdBase + index + 1)), instance_, nullptr);
    if (fileName) AddTooltip(label);
    ::SendMessageW(label, WM_SETFONT,
                   reinterpret_cast<WPARAM>(Font(control.fontHeight, control.bold)), FALSE);
    // Stored before SetCaption is called below, which does nothing for a label whose handle is
    // still null.
    labels_[static_cast<std::size_t>(index)] = label;
    if (control.painted)
      labelBrushes_[static_cast<std::size_t>(index)] =
          ::CreateSolidBrush(Native(control.background));
    SetCaption(control.label, control.text);
  }
  HFONT font = Font(13, false);
  for (int i = 0; i < 3; ++i) {
    const InputControl& place = ButtonPlaces[i];
    buttons_[static_cast<std::size_t>(i)] = ::CreateWindowExW(
        0, L"BUTTON", Widened(ButtonCaptions[i]).c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, place.left, place.top, place.width,
        place.height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ButtonIdBase + i + 1)),
        instance_, nullptr);
    ::SendMessageW(buttons_[static_cast<std::size_t>(i)], WM_SETFONT,
                   reinterpret_cast<WPARAM>(font), FALSE);
  }
  // The tab order is the creation order: the buttons, then the edit boxes
  // column by column (Edit1 to Edit6), then the method's choice.
  for (int i = 0; i < 6; ++i) {
    const InputControl& place = EditPlaces[i];
    edits_[static_cast<std::size_t>(i)] = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
        place.left, place.top, place.width, place.height, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(EditIdBase + i + 1)), instance_, nullptr);
    ::SendMessageW(edits_[static_cast<std::size_t>(i)], WM_SETFONT, reinterpret_cast<WPARAM>(font),
                   FALSE);
    // The tooltip starts empty; ShowBoxReading fills it when the box's text changes.
    AddTooltip(edits_[static_cast<std::size_t>(i)]);
  }
  // After the boxes in the tab order, then the method's choice.
  showMap_ = ::CreateWindowExW(
      0, L"BUTTON", L"Show map", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
      ShowMapPlace.left, ShowMapPlace.top, ShowMapPlace.width, ShowMapPlace.height, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(ShowMapId)), instance_, nullptr);
  ::SendMessageW(showMap_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const GraphicControl* style = LabelControl(CaptionRole::ValueHeading);  // as "Grid Value"
  methodCaption_ = ::CreateWindowExW(
      0, L"STATIC", Widened(MethodCaption).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
      MethodCaptionPlace.left, MethodCaptionPlace.top, MethodCaptionPlace.width,
      MethodCaptionPlace.height, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(MethodCaptionId)), instance_, nullptr);
  ::SendMessageW(methodCaption_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(Font(style->fontHeight, style->bold)), FALSE);
  // A drop-down list: its height is the list's when open.
  method_ = ::CreateWindowExW(
      0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
      MethodChoicePlace.left, MethodChoicePlace.top, MethodChoicePlace.width,
      MethodChoicePlace.height * 4, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(MethodChoiceId)), instance_, nullptr);
  ::SendMessageW(method_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The list does not sort, so a row's position is its place in InterpolationMethods. The
  // selection below uses the method's value as that position, and Handle passes the position to
  // MethodChosen, so both orders have to agree.
  for (const InterpolationMethodRow& choice : InterpolationMethods()) {
    ::SendMessageW(method_, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(Widened(choice.name).c_str()));
  }
  ::SendMessageW(method_, CB_SETCURSEL, static_cast<WPARAM>(state_.Grid.Method), 0);
  ::SetFocus(buttons_[0]);
}

// The part of the nearest monitor that the taskbar leaves free, as a corner and a size in screen
// coordinates. On a second monitor, left and top need not be 0.
ScreenRect Win32Form::WorkArea() const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

// An empty client rectangle, once adjusted, is the frame alone: edges of -8, -31, 8 and 8 would
// mean 16 pixels of width and 39 of height. FittedDpi gets these with the work area, and its
// answer becomes dpi_.
UINT Win32Form::FittedToWorkArea(UINT monitorDpi) const {
  // The frame's room around the client, at the system's metrics.
  RECT frame{0, 0, 0, 0};
  ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  return static_cast<UINT>(FittedDpi(static_cast<int>(monitorDpi), WorkArea(),
                                     frame.right - frame.left, frame.bottom - frame.top));
}

// Places every control and gives it a font at the current dpi_. It runs once at the start and
// again after each change of scale, so dpi_ has to be set first.
void Win32Form::LayOut() {
  // New fonts first; the old ones go once no control uses them.
  const std::array<HFONT, 4> old = fonts_;
  // Emptying the slots makes Font create new fonts; otherwise it would hand back those of the old
  // scale. The old handles stay in the copy until the end.
  fonts_ = {};
  auto place = [this](HWND control, const InputControl& at, HFONT font) {
    ::MoveWindow(control, Scaled(at.left), Scaled(at.top), Scaled(at.width), Scaled(at.height),
                 FALSE);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  };
  HFONT font = Font(13, false);
  for (int i = 0; i < 3; ++i) place(buttons_[static_cast<std::size_t>(i)], ButtonPlaces[i], font);
  for (int i = 0; i < 6; ++i) place(edits_[static_cast<std::size_t>(i)], EditPlaces[i], font);
  place(showMap_, ShowMapPlace, font);
  const GraphicControl* style = LabelControl(CaptionRole::ValueHeading);  // as "Grid Value"
  place(methodCaption_, MethodCaptionPlace, Font(style->fontHeight, style->bold));
  // A drop-down list: its height is the list's when open.
  place(method_,
        {MethodChoicePlace.left, MethodChoicePlace.top, MethodChoicePlace.width,
         MethodChoicePlace.height * 4},
        font);
  for (const GraphicControl& control : GraphicControls) {
    if (control.kind != Kind::Label) continue;
    const auto index = static_cast<std::size_t>(layout::LabelNumber(control.label) - 1);
    ::MoveWindow(labels_[index], Scaled(control.left), Scaled(control.top), Scaled(control.width),
                 Scaled(control.height), FALSE);
    ::SendMessageW(labels_[index], WM_SETFONT,
                   reinterpret_cast<WPARAM>(Font(control.fontHeight, control.bold)), FALSE);
    // MoveWindow has just given the label the table's width, so the stored caption is set again to
    // measure it.
    SetCaption(control.label, captions_[index]);  // sized to its text in the new font
  }
  for (HFONT unused : old) {
    if (unused != nullptr) ::DeleteObject(unused);
  }
  ::InvalidateRect(window_, nullptr, TRUE);
}

// The map window is made on the first call and kept, so later calls show the same one. Its onPick
// holds this form's pointer, and the form owns the map window.
void Win32Form::ShowMap() {
  if (map_ == nullptr) {
    map_ = std::make_unique<Win32MapWindow>(state_, instance_, window_);
    map_->onPick = [this](double lat, double lon) { FillKeyboardBoxes(lat, lon); };
  }
  map_->Show();
}

// Setting a box's text sends EN_CHANGE just as typing does, so each of the six boxes also passes
// through BoxChanged and ShowBoxReading.
void Win32Form::FillKeyboardBoxes(double lat, double lon) {
  const std::array<std::string, 6> texts = KeyboardTexts(lat, lon);
  for (std::size_t i = 0; i < 6; ++i) ::SetWindowTextW(edits_[i], Widened(texts[i]).c_str());
}

void Win32Form::AddTooltip(HWND control) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The control's handle serves as the tool's ID, and the tooltip window watches the control's
  // mouse messages by itself, so Handle has nothing to forward.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(L"");
  ::SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The tool is found by the pair of hwnd and uId, which have to be the same as in AddTooltip. An
// empty text means that no tooltip appears.
void Win32Form::SetTooltip(HWND control, const std::wstring& text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(text.c_str());
  ::SendMessageW(tooltips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Form::ShowBoxReading(int index) {
  const auto slot = static_cast<std::size_t>(index);
  const BoxReading reading = ReadBoxText(EditText(layout::RoleOfEdit(index + 1)));
  SetTooltip(edits_[slot], Widened(reading.tooltip));
  // If the box was and still is a number, or was and still is not, the frame stays as it is.
  // Returning here avoids a repaint at each key.
  if (boxNotANumber_[slot] == !reading.wholeNumber) return;
  boxNotANumber_[slot] = !reading.wholeNumber;
  const InputControl& place = EditPlaces[index];
  const int ring = Scaled(BoxFrameWidth);
  // Covers the box and the frame outside it, the same outer edge that Paint draws to, so a frame
  // no longer wanted is wiped completely.
  RECT frame{Scaled(place.left) - ring, Scaled(place.top) - ring,
             Scaled(place.left + place.width) + ring, Scaled(place.top + place.height) + ring};
  ::InvalidateRect(window_, &frame, TRUE);
}

// Runs the "Select grid" button's own path with the file name ready: ExecuteDialog returns
// presetAnswer_ instead of opening a dialog. It is cleared afterwards, so the next real click asks
// the user. An empty name would open the dialog as usual.
void Win32Form::SelectGridAtStart(const std::string& fileName) {
  presetAnswer_ = fileName;
  controller_.ButtonClicked(0);  // "Select grid", its dialog answered
  presetAnswer_.clear();
}

// Stores the caption, shows its displayed form and resizes the label to fit. The old rectangle is
// taken before the resize, because transparent text does not erase itself and the main window has
// to repaint what lay under it.
void Win32Form::SetCaption(CaptionRole label, const std::string& caption) {
  const auto index = static_cast<std::size_t>(layout::LabelNumber(label) - 1);
  HWND control = labels_[index];
  const GraphicControl* layout = LabelControl(label);
  if (control == nullptr || layout == nullptr) return;
  // The caption is kept as it was given, not as displayed, so that LayOut can pass it through here
  // again.
  captions_[index] = caption;
  const std::wstring text = Widened(DisplayedCaption(caption));
  // The picture under the old text shows again, then the new text: a label is
  // as wide as its text, its left edge fixed.
  RECT old;
  ::GetWindowRect(control, &old);
  ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&old), 2);
  ::SetWindowTextW(control, text.c_str());
  HDC context = ::GetDC(control);
  // A fresh device context has the system font selected, so without this line the text would be
  // measured in the wrong font.
  HGDIOBJ previous = ::SelectObject(context, Font(layout->fontHeight, layout->bold));
  SIZE extent{};
  ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
  ::SelectObject(context, previous);
  ::ReleaseDC(control, context);
  const int room = Scaled(CaptionRoom(label));
  // With a room of 200 pixels, a text 260 wide gets a label of 200 and its whole text as the
  // tooltip; one 120 wide gets 120 and an empty tooltip. A room of 0 means no limit.
  const bool shortened = room > 0 && extent.cx > room;
  const int width = shortened ? room : std::max<int>(extent.cx, Scaled(EmptyLabelWidth));
  if (room > 0) SetTooltip(control, shortened ? text : std::wstring());
  // At least as high as its font's lines: no descender is cut.
  const int height = std::max<int>(Scaled(layout->height), extent.cy);
  ::SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(window_, &old, TRUE);
  ::InvalidateRect(control, nullptr, TRUE);
}

std::string Win32Form::EditText(BoxRole edit) {
  HWND control = edits_[static_cast<std::size_t>(layout::EditNumber(edit) - 1)];
  // One character more than the length leaves room for the closing null, and the resize to the
  // copied count drops it again. An empty box gives an empty string.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Narrowed(text);
}

// Asks for a file name and returns true with fileName set. When it returns false, fileName is
// unchanged.
bool Win32Form::ExecuteDialog(DialogRole dialog, std::string& fileName) {
  if (!presetAnswer_.empty() && dialog == DialogRole::GridFile) {
    fileName = presetAnswer_;
    return true;
  }
  const bool save = dialog == DialogRole::ResultFile;
  // Far longer than MAX_PATH, so long paths fit. It starts filled with zeros, which end the
  // initial name copied into it.
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring initial = Widened(fileName);
  std::copy(initial.begin(), initial.end(), name.begin());
  // Opening and saving each remember their own folder. This is a reference, so the assignment
  // after the dialog updates the member for next time.
  std::wstring& folder = save ? saveFolder_ : openFolder_;
  OPENFILENAMEW box{};
  box.lStructSize = sizeof box;
  box.hwndOwner = window_;
  box.lpstrFile = name.data();
  box.nMaxFile = static_cast<DWORD>(name.size());
  box.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  // The file types a user picks from; the name box opens with the window's
  // own *.*, so all files are listed first.
  box.lpstrFilter = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
  box.nFilterIndex = 2;
  // A result file's name typed without an extension gets .txt.
  box.lpstrDefExt = save ? L"txt" : nullptr;
  // The save dialog asks before it gives the name of a file that exists.
  box.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_NOCHANGEDIR | (save ? OFN_OVERWRITEPROMPT : 0);
  const BOOL chosen = save ? ::GetSaveFileNameW(&box) : ::GetOpenFileNameW(&box);
  if (!chosen) return false;
  const std::wstring path(name.data());
  // Keeps what comes before the last separator: D:\grids\a.txt leaves D:\grids.
  folder = path.substr(0, path.find_last_of(L"\\/"));
  fileName = Narrowed(path);
  return true;
}

void Win32Form::ShowError(const std::string& text, const std::string& title) {
  ::MessageBoxW(window_, Widened(text).c_str(), Widened(title).c_str(), MB_OK | MB_ICONERROR);
}

// Paints from back to front: picture, splitter, shapes, red frames. The labels and boxes are child
// windows and draw themselves. BeginPaint and EndPaint also mark the area as painted; without them
// Windows would keep sending WM_PAINT.
void Win32Form::Paint() {
  PAINTSTRUCT paint;
  HDC context = ::BeginPaint(window_, &paint);
  if (picture_ != nullptr) {
    HDC source = ::CreateCompatibleDC(context);
    HGDIOBJ previous = ::SelectObject(source, picture_);
    // Drawn at the monitor's scale, smoothed where it is enlarged.
    ::SetStretchBltMode(context, HALFTONE);
    ::StretchBlt(context, 0, 0, Scaled(PictureWidth), Scaled(PictureHeight), source, 0, 0,
                 PictureWidth, PictureHeight, SRCCOPY);
    ::SelectObject(source, previous);
    ::DeleteDC(source);
  }
  // The splitter over the picture's left edge, then the shapes: white fill,
  // one-pixel black outline.
  RECT client;
  ::GetClientRect(window_, &client);
  RECT splitter{0, 0, Scaled(SplitterWidth), client.bottom};
  ::DrawEdge(context, &splitter, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
  for (const GraphicControl& control : GraphicControls) {
    if (control.kind != Kind::Shape) continue;
    RECT shape{Scaled(control.left), Scaled(control.top), Scaled(control.left + control.width),
               Scaled(control.top + control.height)};
    ::FillRect(context, &shape, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::FrameRect(context, &shape, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
  // Around a box whose text is not wholly a number, a red frame.
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  for (std::size_t i = 0; i < boxNotANumber_.size(); ++i) {
    if (!boxNotANumber_[i]) continue;
    const InputControl& place = EditPlaces[i];
    // FrameRect draws a line one pixel wide, so the frame is built from nested rectangles. A
    // scaled width of 2 draws one at 1 pixel and one at 2 pixels outside the box.
    for (int ring = 1; ring <= Scaled(BoxFrameWidth); ++ring) {
      RECT frame{Scaled(place.left) - ring, Scaled(place.top) - ring,
                 Scaled(place.left + place.width) + ring, Scaled(place.top + place.height) + ring};
      ::FrameRect(context, &frame, red);
    }
  }
  ::DeleteObject(red);
  ::EndPaint(window_, &paint);
}

// Receives the window's messages from OwnerProcedure. A case that deals with its message returns;
// one that breaks leaves it to DefWindowProcW.
LRESULT Win32Form::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    // Sent before a static control draws itself; the brush returned fills its background. Windows
    // does not free that brush, which is why the form keeps one for each painted label.
    case WM_CTLCOLORSTATIC: {
      HDC context = reinterpret_cast<HDC>(w);
      const int ctrl = ::GetDlgCtrlID(reinterpret_cast<HWND>(l));
      // The method's caption is drawn as "Grid Value" is.
      const int id = (ctrl == MethodCaptionId ? LabelIdBase + 19 : ctrl) - LabelIdBase;
      // The range check comes first, so a control that is not a label gives null and gets the
      // default colours.
      const GraphicControl* control =
          id >= 1 && id <= layout::LabelCount ? LabelControl(layout::RoleOfLabel(id)) : nullptr;
      if (control == nullptr) break;
      ::SetTextColor(context, Native(control->color));
      if (!control->painted) {
        // Transparent: the picture shows through the text.
        ::SetBkMode(context, TRANSPARENT);
        return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
      }
      ::SetBkColor(context, Native(control->background));
      return reinterpret_cast<LRESULT>(labelBrushes_[static_cast<std::size_t>(id - 1)]);
    }
    case WM_COMMAND: {
      const int id = LOWORD(w);
      const int code = HIWORD(w);
      // The IDs from ButtonIdBase + 1 to + 3 become the controller's buttons 0 to 2.
      if (id > ButtonIdBase && id <= ButtonIdBase + 3 && code == BN_CLICKED) {
        controller_.ButtonClicked(id - ButtonIdBase - 1);
        return 0;
      }
      if (id == ShowMapId && code == BN_CLICKED) {
        ShowMap();
        return 0;
      }
      // Every change of a box's text: typing, deleting, pasting, setting it.
      if (id > EditIdBase && id <= EditIdBase + 6 && code == EN_CHANGE && ready_) {
        // RoleOfEdit counts boxes from 1 and ShowBoxReading from 0, hence the extra 1 taken off
        // below.
        controller_.BoxChanged(layout::RoleOfEdit(id - EditIdBase));
        ShowBoxReading(id - EditIdBase - 1);
        return 0;
      }
      if (id == MethodChoiceId && code == CBN_SELCHANGE) {
        const LRESULT chosen = ::SendMessageW(method_, CB_GETCURSEL, 0, 0);
        // With nothing selected the answer is CB_ERR, which is negative, and the controller is not
        // told.
        if (chosen >= 0) controller_.MethodChosen(static_cast<int>(chosen));
        return 0;
      }
      break;
    }
    case WM_DPICHANGED: {
      if (!ready_) break;  // while the window is made, it takes its scale itself
      // Moved to a monitor of another scale: everything at the new one, in
      // the room Windows suggests.
      const RECT* suggested = reinterpret_cast<const RECT*>(l);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      // The window has already moved, so the work area is that of the new monitor. The high word
      // of w is that monitor's pixels per inch, and Scaled and LayOut below depend on the new
      // dpi_.
      dpi_ = FittedToWorkArea(HIWORD(w));
      RECT outer{0, 0, Scaled(ClientWidth), Scaled(ClientHeight)};
      ::AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
      const ScreenRect fitted = FitOnScreen(
          {suggested->left, suggested->top, outer.right - outer.left, outer.bottom - outer.top},
          WorkArea());
      ::SetWindowPos(window_, nullptr, fitted.left, fitted.top, fitted.width, fitted.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut();
      return 0;
    }
    case WM_DROPFILES: {
      // A file dropped on the window is chosen as "Select grid" chooses one.
      const auto drop = reinterpret_cast<HDROP>(w);
      // With no buffer the call returns the length without the closing null; the second call
      // counts it, hence size() + 1. Only the first of several dropped files is read, and its name
      // is copied before DragFinish frees the drop.
      std::wstring name(static_cast<std::size_t>(::DragQueryFileW(drop, 0, nullptr, 0)), L'\0');
      ::DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size() + 1));
      ::DragFinish(drop);
      // Without a name the preset answer would be empty and a dialog would open, so nothing is
      // done.
      if (!name.empty()) SelectGridAtStart(Narrowed(name));
      return 0;
    }
    // The quit message makes GetMessageW return 0, which ends the loop in wWinMain with exit code
    // 0.
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, w, l);
}

}  // namespace quorvel
