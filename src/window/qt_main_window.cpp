#include "window/qt_main_window.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "form/caption_text.h"
#include "form/form_layout.h"
#include "form/keyboard_entry.h"
#include "form/window_placement.h"
#include "grid_selection/select_grid.h"
#include "map/map_text.h"
#include "map_window/map_window.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"
#include "program/dispatch.h"
#include "window/qt_text.h"
#include "window/window_button.h"

// The pictures are built into the window's library; Qt finds them once this
// has run, which must happen outside any namespace.
static void LoadWindowResources() { Q_INIT_RESOURCE(quorvel); }

namespace quorvel {

namespace {

using namespace layout;

// The background picture's own size; the control shows its top-left part.
constexpr int LandscapeWidth = 922;
constexpr int LandscapeHeight = 691;

QColor QtColour(Colour colour) { return QColor::fromRgb(0xFF000000u | colour); }

QFont ControlFont(int pixelHeight, bool bold) {
  // The nearest sans-serif face to the layout's "MS Sans Serif".
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

// A filled rectangle: white fill, one-pixel black outline.
class ShapeControl : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QtColour(White));
    painter.setPen(QtColour(Black));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// An auto-sized label: as wide as its text, its left edge fixed, and at least
// as high as its font's lines, so that no descender is cut.
void FitLabel(QLabel* label) {
  const QFontMetrics metrics = label->fontMetrics();
  const int width = metrics.horizontalAdvance(label->text());
  label->resize(std::max(width, EmptyLabelWidth), std::max(label->height(), metrics.height()));
}

}  // namespace

QtMainWindow::QtMainWindow(ProgramState& state, FormDialogs& dialogs, QWidget* parent)
    : QWidget(parent), state_(state), dialogs_(dialogs), controller_(state, *this) {
  controller_.OnStateChanged([this] {
    if (map_ != nullptr) map_->StateChanged();
  });
  LoadWindowResources();
  setWindowTitle(QStringLiteral("Quorvel"));
  setWindowIcon(QIcon(QStringLiteral(":/quorvel/icon.png")));

  // The controls keep their places; a window smaller than them scrolls them.
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  client_ = new QWidget;
  client_->setMinimumSize(ClientWidth, ClientHeight);
  client_->setAutoFillBackground(true);
  QPalette clientPalette = client_->palette();
  clientPalette.setColor(QPalette::Window, QtColour(BtnFace));
  client_->setPalette(clientPalette);
  scroll_->setWidget(client_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);

  BuildGraphicControls();
  BuildButtonsAndEdits();
  client_->installEventFilter(this);

  resize(ClientWidth, ClientHeight);
  move(WindowLeft, WindowTop);
  ResetAtStartUp(state_);
}

void QtMainWindow::BuildGraphicControls() {
  // The picture at its natural size from the control's top-left corner; on a
  // screen at 200 % its twice as large painting, so that it is as sharp as
  // the screen, not the small one enlarged.
  image2_ = new QLabel(client_);
  image2_->setGeometry(0, 0, PictureWidth, PictureHeight);
  image2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QIcon landscape(QStringLiteral(":/quorvel/landscape.png"));
  landscape.addFile(QStringLiteral(":/quorvel/landscape@2x.png"));
  image2_->setPixmap(landscape.pixmap(QSize(LandscapeWidth, LandscapeHeight), devicePixelRatioF()));

  // The splitter bar on the left edge, over the whole client height.
  auto* splitter = new QFrame(client_);
  splitter->setFrameStyle(QFrame::Panel | QFrame::Raised);
  splitter->setLineWidth(1);
  splitter->setCursor(Qt::SplitHCursor);
  splitter->setGeometry(0, 0, SplitterWidth, ClientHeight);
  splitter1_ = splitter;

  for (const GraphicControl& control : GraphicControls) {
    if (control.kind == Kind::Shape) {
      auto* shape = new ShapeControl(client_);
      shape->setGeometry(control.left, control.top, control.width, control.height);
      continue;
    }
    auto* label = new QLabel(client_);
    label->setGeometry(control.left, control.top, control.width, control.height);
    label->setFont(ControlFont(control.fontHeight, control.bold));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QtColour(control.color));
    if (control.painted) palette.setColor(QPalette::Window, QtColour(control.background));
    label->setPalette(palette);
    label->setAutoFillBackground(control.painted);
    labels_[layout::LabelNumber(control.label) - 1] = label;
    SetCaption(control.label, control.text);
  }
}

void QtMainWindow::BuildButtonsAndEdits() {
  const QFont font = ControlFont(13, false);
  for (int i = 0; i < 3; ++i) {
    const InputControl& place = ButtonPlaces[i];
    auto* button = new WindowButton(ToQString(ButtonCaptions[i]), client_);
    button->setGeometry(place.left, place.top, place.width, place.height);
    button->setFont(font);
    connect(button, &QPushButton::clicked, this, [this, i] { controller_.ButtonClicked(i); });
    buttons_[i] = button;
  }
  for (int i = 0; i < 6; ++i) {
    const InputControl& place = EditPlaces[i];
    auto* edit = new QLineEdit(client_);
    edit->setGeometry(place.left, place.top, place.width, place.height);
    edit->setFont(font);
    // Every change of the text: typing, deleting, pasting.
    connect(edit, &QLineEdit::textChanged, this, [this, i, edit] {
      controller_.BoxChanged(layout::RoleOfEdit(i + 1));
      // A text that is not wholly a number: a red frame, and what it is read as.
      const BoxReading reading = ReadBoxText(ToBytes(edit->text()));
      edit->setStyleSheet(
          reading.wholeNumber ? QString() : QStringLiteral("QLineEdit { border: 2px solid red; }"));
      edit->setToolTip(QString::fromUtf8(reading.tooltip.c_str()));
    });
    edits_[i] = edit;
  }
  showMap_ = new WindowButton(QStringLiteral("Show map"), client_);
  showMap_->setGeometry(ShowMapPlace.left, ShowMapPlace.top, ShowMapPlace.width,
                        ShowMapPlace.height);
  showMap_->setFont(font);
  connect(showMap_, &QPushButton::clicked, this, [this] { ShowMap(); });
  BuildMethodChoice(font);
  // Buttons, then the edit boxes column by column: latitude and longitude
  // degrees, minutes, seconds; "Show map", then the method.
  QWidget* order[] = {buttons_[0], buttons_[1], buttons_[2], edits_[0], edits_[1], edits_[2],
                      edits_[3],   edits_[4],   edits_[5],   showMap_,  method_};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  // The first control of the tab order has the focus when the window shows.
  buttons_[0]->setFocus();
}

void QtMainWindow::BuildMethodChoice(const QFont& font) {
  const GraphicControl& style = *std::find_if(
      std::begin(GraphicControls), std::end(GraphicControls),
      [](const GraphicControl& control) { return control.label == CaptionRole::ValueHeading; });
  auto* caption = new QLabel(ToQString(MethodCaption), client_);
  caption->setGeometry(MethodCaptionPlace.left, MethodCaptionPlace.top, MethodCaptionPlace.width,
                       MethodCaptionPlace.height);
  caption->setFont(ControlFont(style.fontHeight, style.bold));
  QPalette palette = caption->palette();
  palette.setColor(QPalette::WindowText, QtColour(style.color));
  caption->setPalette(palette);
  FitLabel(caption);
  method_ = new QComboBox(client_);
  method_->setGeometry(MethodChoicePlace.left, MethodChoicePlace.top, MethodChoicePlace.width,
                       MethodChoicePlace.height);
  method_->setFont(font);
  for (const InterpolationMethodRow& choice : InterpolationMethods()) {
    method_->addItem(ToQString(choice.name));
  }
  method_->setCurrentIndex(static_cast<int>(state_.Grid.Method));
  connect(method_, &QComboBox::currentIndexChanged, this,
          [this](int index) { controller_.MethodChosen(index); });
}

void QtMainWindow::ShowMap() {
  if (map_ == nullptr) {
    map_ = new MapWindow(state_, this);
    map_->Canvas()->onPick = [this](double lat, double lon) { FillKeyboardBoxes(lat, lon); };
    // Beside the main window, where the screen has room, the first time; as
    // wide as the room there allows rather than over the main window; never
    // taller than the screen.
    const QRect main = frameGeometry();
    const QRect screen = this->screen()->availableGeometry();
    const QSize frame = WindowFrameAllowance();
    const ScreenRect placed =
        FitBeside({main.x(), main.y(), main.width(), main.height()}, map_->width() + frame.width(),
                  map_->height() + frame.height(),
                  {screen.x(), screen.y(), screen.width(), screen.height()}, MapLeastWidth);
    map_->resize(placed.width - frame.width(), placed.height - frame.height());
    map_->move(placed.left, placed.top);
  }
  map_->StateChanged();
  map_->show();
  map_->raise();
  map_->activateWindow();
}

void QtMainWindow::FillKeyboardBoxes(double lat, double lon) {
  // Each box's own change handler runs, as if the text were typed.
  const std::array<std::string, 6> texts = KeyboardTexts(lat, lon);
  for (int i = 0; i < 6; ++i) edits_[i]->setText(ToQString(texts[i]));
}

QSize QtMainWindow::WindowFrameAllowance() const {
  // Known once a window manager framed the window; before, a title bar's
  // and borders' room at the window's scale.
  const QSize shown = frameGeometry().size() - geometry().size();
  if (!shown.isEmpty()) return shown;
  return {2 * 8, 8 + 32};
}

void QtMainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fitted_) return;
  fitted_ = true;
  const QRect screen = this->screen()->availableGeometry();
  const QSize frame = WindowFrameAllowance();
  const QRect outer = frameGeometry();
  const ScreenRect fitted =
      FitOnScreen({outer.x(), outer.y(), width() + frame.width(), height() + frame.height()},
                  {screen.x(), screen.y(), screen.width(), screen.height()});
  resize(fitted.width - frame.width(), fitted.height - frame.height());
  move(fitted.left, fitted.top);
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    splitter1_->resize(splitter1_->width(), client_->height());
  }
  return QWidget::eventFilter(watched, event);
}

void QtMainWindow::SetCaption(CaptionRole label, const std::string& caption) {
  QLabel* control = Label(label);
  const QString text = ToQString(DisplayedCaption(caption));
  // A file's name too long for its room is shortened in the middle, and
  // shown whole as the tooltip.
  const int room = CaptionRoom(label);
  const QFontMetrics metrics = control->fontMetrics();
  const bool shortened = room > 0 && metrics.horizontalAdvance(text) > room;
  control->setText(shortened ? metrics.elidedText(text, Qt::ElideMiddle, room) : text);
  control->setToolTip(shortened ? text : QString());
  FitLabel(control);
}

std::string QtMainWindow::EditText(BoxRole edit) { return ToBytes(Edit(edit)->text()); }

bool QtMainWindow::ExecuteDialog(DialogRole dialog, std::string& fileName) {
  return dialogs_.Execute(dialog, fileName);
}

void QtMainWindow::ShowError(const std::string& text, const std::string& title) {
  dialogs_.ShowError(text, title);
}

}  // namespace quorvel
