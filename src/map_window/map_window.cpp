/*
 * Turns Qt's events into calls on a MapSession, which holds the view, and paints the scene that
 * comes back. On the canvas a change goes to the session first and then asks for update(), so the
 * drawing waits for the next paint event. Keys take a second path: the canvas has no key handler,
 * so they rise to the window around it, which calls the canvas's methods. Read-outs come back
 * through the onHover callback. The window keeps a reference to the caller's ProgramState, which
 * must outlive it.
 */
#include "map_window/map_window.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "map/coastline_file.h"
#include "map/map_text.h"
#include "map/picture_file.h"
#include "map_window/map_painter.h"

namespace quorvel {

MapCanvas::MapCanvas(const ProgramState& state, QWidget* parent)
    : QWidget(parent), session_(state) {
  // Without tracking, Qt sends move events only while a button is held, and the read-out would not
  // follow a free pointer.
  setMouseTracking(true);
  setMinimumSize(320, 240);
  setCursor(Qt::CrossCursor);
  try {
    // The lines must be set before HasLines is asked. A LineFileError from the loading skips both
    // calls; any other exception leaves the constructor.
    session_.SetLines(InstalledCoastlines());
    session_.SetLinesShown(session_.HasLines());
  } catch (const LineFileError& damaged) {
    // The map goes without; the window tells why on its status line.
    linesProblem_ = damaged.what();
  }
}

void MapCanvas::SetLinesShown(bool shown) {
  session_.SetLinesShown(shown);
  update();
}

void MapCanvas::StateChanged() {
  // The session's call stands first in the condition so that it runs even when nobody has set
  // onHover.
  if (session_.StateChanged() && onHover) onHover("");  // of the grid before
  update();
}

void MapCanvas::ResetView() {
  session_.ResetView();
  if (onHover) onHover("");  // what the line told was of the view before
  update();
}

void MapCanvas::Zoom(double factor) {
  session_.Zoom(factor);
  update();
}

void MapCanvas::Move(double east, double north) {
  session_.Move(east, north);
  update();
}

void MapCanvas::SetNames(bool names) {
  session_.SetNames(names);
  update();
}

void MapCanvas::SetColourSpan(ColourSpan span) {
  session_.SetColourSpan(span);
  update();
}

QImage MapCanvas::Picture() {
  // A change may still be waiting for its paint event, so the session is prepared here too rather
  // than relying on the last paint.
  session_.Prepare(width(), height());
  // At the screen's own pixels: a window at 200 % saves a picture twice as
  // wide, its text and lines as sharp as shown.
  const qreal ratio = devicePixelRatioF();
  QImage picture(size() * ratio, QImage::Format_ARGB32);
  // Set before the painter opens, so that painting stays in widget units: at a ratio of 2, an 800
  // by 600 canvas gives 1600 by 1200 pixels, still addressed as 800 by 600.
  picture.setDevicePixelRatio(ratio);
  QPainter painter(&picture);
  PaintMap(painter, session_.Scene(), ShadingOf(session_));
  return picture;
}

void MapCanvas::paintEvent(QPaintEvent*) {
  session_.Prepare(width(), height());
  QPainter painter(this);
  PaintMap(painter, session_.Scene(), ShadingOf(session_));
}

void MapCanvas::resizeEvent(QResizeEvent* event) {
  const QSize before = event->oldSize();
  // Needs no update(): Qt repaints a resized widget by itself.
  session_.Resize(before.width(), before.height(), width(), height());
}

void MapCanvas::leaveEvent(QEvent*) {
  // The pointer has left the map: there is no point to tell of.
  if (onHover) onHover("");
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
  // Qt counts 120 to one notch of a common wheel, so a finer device sending 30 zooms by a quarter
  // step; turning the other way gives a negative one.
  session_.Wheel(event->angleDelta().y() / 120.0, event->position().x(), event->position().y());
  update();
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  session_.Press(event->position().x(), event->position().y());
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  // The move comes before the hover, so that during a drag the text is of the view already moved.
  if (session_.MoveTo(at.x(), at.y())) update();
  if (onHover) onHover(session_.Hover(at.x(), at.y()));
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Release runs whether or not onPick is set, since it is the counterpart of Press; only the
  // report of a clicked point depends on the callback.
  const std::optional<GeoPoint> clicked =
      session_.Release(event->position().x(), event->position().y());
  if (clicked && onPick) onPick(clicked->lat, clicked->lon);
}

MapWindow::MapWindow(const ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
  canvas_ = new MapCanvas(state, this);
  // The map itself takes the keys, from a click or Tab.
  canvas_->setFocusPolicy(Qt::StrongFocus);
  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  // The read-out has its own row of one line, whatever its text: the map
  // keeps its size and place as the pointer moves.
  status_->setWordWrap(false);
  // Ignored lets a long text be cut at the window's edge instead of forcing the window wider.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  status_->setFixedHeight(status_->fontMetrics().height() + 4);
  auto* reset = new QPushButton(QStringLiteral("Reset view"), this);
  reset->setToolTip(
      QStringLiteral("Fit the grid and the points (R); + and - zoom, the arrows move"));
  colours_ = new QPushButton(this);
  colours_->setToolTip(
      QStringLiteral("The colours span the whole grid's values or this view's (C)"));
  connect(colours_, &QPushButton::clicked, this, [this] { ToggleColours(); });
  // Reads the canvas and writes the button, so both must exist by now.
  ShowColourSpan();
  auto* save = new QPushButton(QStringLiteral("Save picture\u2026"), this);
  connect(reset, &QPushButton::clicked, this, [this] { canvas_->ResetView(); });
  connect(save, &QPushButton::clicked, this, [this] { SavePicture(); });
  canvas_->onHover = [this](const std::string& text) {
    status_->setText(QString::fromUtf8(text.c_str()));
  };

  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  bar->addWidget(reset);
  bar->addWidget(colours_);
  bar->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(canvas_, 1);
  layout->addWidget(status_);
  layout->addLayout(bar);
  resize(800, 640);
  UpdateTitle();
  // The canvas met any coastline problem in its own constructor, before onHover was connected, so
  // it is fetched here. The next hover text replaces it.
  status_->setText(QString::fromUtf8(canvas_->LinesProblem().c_str()));
}

void MapWindow::StateChanged() {
  UpdateTitle();
  canvas_->StateChanged();
}

void MapWindow::UpdateTitle() {
  // The name the grid was chosen by, without its folders.
  const QString name = QFileInfo(QString::fromLocal8Bit(state_.Grid.FileName.c_str())).fileName();
  setWindowTitle(QStringLiteral("Grid map \u2013 ") + name);
}

void MapWindow::keyPressEvent(QKeyEvent* event) {
  // R or Home fits the view again; + and - zoom about its middle; the arrow
  // keys move it by an eighth.
  constexpr double Eighth = 0.125;
  switch (event->key()) {
    case Qt::Key_R:
    case Qt::Key_Home:
      canvas_->ResetView();
      return;
    case Qt::Key_C:
      ToggleColours();
      return;
    case Qt::Key_N:
      canvas_->SetNames(!canvas_->Names());
      return;
    case Qt::Key_L:
      canvas_->SetLinesShown(!canvas_->LinesShown());
      return;
    // On many keyboards + is Shift with =, so the plain key zooms in as well.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      canvas_->Zoom(ZoomStep);
      return;
    case Qt::Key_Minus:
      // The reciprocal makes one step out undo one step in.
      canvas_->Zoom(1 / ZoomStep);
      return;
    case Qt::Key_Left:
      // On a view 800 wide, an eighth is 100.
      canvas_->Move(-Eighth, 0);
      return;
    case Qt::Key_Right:
      canvas_->Move(Eighth, 0);
      return;
    case Qt::Key_Up:
      canvas_->Move(0, Eighth);
      return;
    case Qt::Key_Down:
      canvas_->Move(0, -Eighth);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// The key and the button both come through here, which keeps the button's label in step; setting
// the span on the canvas directly would leave the label as it was.
void MapWindow::ToggleColours() {
  canvas_->SetColourSpan(canvas_->Colours() == ColourSpan::View ? ColourSpan::WholeGrid
                                                                : ColourSpan::View);
  ShowColourSpan();
}

void MapWindow::ShowColourSpan() {
  colours_->setText(canvas_->Colours() == ColourSpan::View ? QStringLiteral("Colours: this view")
                                                           : QStringLiteral("Colours: whole grid"));
}

void MapWindow::SavePicture() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save picture"), QString(),
                                                    QStringLiteral("PNG (*.png)"));
  if (path.isEmpty()) return;
  // Written as a result file is: a failure leaves an existing file whole.
  try {
    // The PNG is built in memory after the dialog closes, so it shows the map as it is then, and
    // the bytes are handed over in one piece.
    const std::string name = PictureFileName(path.toLocal8Bit().toStdString());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    canvas_->Picture().save(&buffer, "PNG");
    WritePictureFile(state_, name, std::string_view(png.constData(), png.size()));
  } catch (const Failure& failure) {
    const std::string words = failure.SystemText();
    // The system's words follow in brackets when there are any, as in "message (No space left on
    // device)".
    const std::string text =
        words.empty() ? failure.what() : std::string(failure.what()) + " (" + words + ")";
    QMessageBox::critical(this, QStringLiteral("Save picture"),
                          QString::fromLocal8Bit(text.c_str()));
  }
}

}  // namespace quorvel
