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

#include "map/map_text.h"
#include "map/picture_file.h"
#include "map_window/map_painter.h"

namespace quorvel {

namespace {

// A press and release closer than this is a click, not a drag.
constexpr double ClickSlack = 3;
constexpr double WheelStep = 1.25;

}  // namespace

MapCanvas::MapCanvas(const ProgramState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setMouseTracking(true);
  setMinimumSize(320, 240);
  setCursor(Qt::CrossCursor);
}

void MapCanvas::TakeNewFiles() {
  // Another interpolation method: the same view, shaded again.
  if (state_.Method != method_) shaded_ = false;
  method_ = state_.Method;
  if (state_.GridLoads == gridLoads_ && state_.PointLoads == pointLoads_) return;
  if (state_.GridLoads != gridLoads_) gridRange_ = LoadedGridRange(state_);
  gridLoads_ = state_.GridLoads;
  pointLoads_ = state_.PointLoads;
  fitted_ = shaded_ = false;
}

void MapCanvas::StateChanged() {
  if (state_.GridLoads != gridLoads_ && onHover) onHover("");  // of the grid before
  TakeNewFiles();
  update();
}

void MapCanvas::ResetView() {
  fitted_ = shaded_ = false;
  if (onHover) onHover("");  // what the line told was of the view before
  update();
}

void MapCanvas::Zoom(double factor) {
  view_.ZoomAbout(factor, view_.width / 2.0, view_.height / 2.0);
  view_.ClampToGlobe();
  shaded_ = false;
  update();
}

void MapCanvas::Move(double east, double north) {
  view_.Pan(-east * view_.width, north * view_.height);
  view_.ClampToGlobe();
  shaded_ = false;
  update();
}

void MapCanvas::SetNames(bool names) {
  names_ = names;
  update();
}

void MapCanvas::SetColourSpan(ColourSpan span) {
  colours_ = span;
  shaded_ = false;
  update();
}

void MapCanvas::Prepare() {
  TakeNewFiles();
  const MapFrame frame = PlotFrame(width(), height());
  if (!fitted_) {
    view_ = FitView(MapContents(state_), frame.width, frame.height);
    fitted_ = true;
  }
  view_.width = frame.width;
  view_.height = frame.height;
  if (!shaded_) {
    shading_ = ShadingImage(state_, view_, gridRange_, colours_, range_);
    shaded_ = true;
  }
  scene_ = BuildScene(state_, view_, range_, width(), height(), names_);
}

QImage MapCanvas::Picture() {
  Prepare();
  // At the screen's own pixels: a window at 200 % saves a picture twice as
  // wide, its text and lines as sharp as shown.
  const qreal ratio = devicePixelRatioF();
  QImage picture(size() * ratio, QImage::Format_ARGB32);
  picture.setDevicePixelRatio(ratio);
  QPainter painter(&picture);
  PaintMap(painter, scene_, shading_);
  return picture;
}

void MapCanvas::paintEvent(QPaintEvent*) {
  Prepare();
  QPainter painter(this);
  PaintMap(painter, scene_, shading_);
}

void MapCanvas::resizeEvent(QResizeEvent* event) {
  // The same centre, at a scale that keeps all that was shown in view: a
  // smaller window shows the same area smaller, never cropped.
  const QSize before = event->oldSize();
  if (fitted_ && before.isValid()) {
    const MapFrame was = PlotFrame(before.width(), before.height());
    const MapFrame is = PlotFrame(width(), height());
    view_.degreesPerPixel *= std::max(static_cast<double>(was.width) / is.width,
                                      static_cast<double>(was.height) / is.height);
  }
  shaded_ = false;
}

void MapCanvas::leaveEvent(QEvent*) {
  // The pointer has left the map: there is no point to tell of.
  if (onHover) onHover("");
}

QPointF MapCanvas::InView(QPointF position) const {
  const MapFrame frame = PlotFrame(width(), height());
  return position - QPointF(frame.left, frame.top);
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  const QPointF at = InView(event->position());
  view_.ZoomAbout(std::pow(WheelStep, steps), at.x(), at.y());
  view_.ClampToGlobe();
  shaded_ = false;
  update();
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragged_ = false;
  pressedAt_ = lastAt_ = event->position();
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (pressed_) {
    if ((at - pressedAt_).manhattanLength() > ClickSlack) dragged_ = true;
    if (dragged_) {
      view_.Pan(at.x() - lastAt_.x(), at.y() - lastAt_.y());
      view_.ClampToGlobe();
      lastAt_ = at;
      shaded_ = false;
      update();
    }
  }
  if (onHover) {
    const QPointF inView = InView(at);
    onHover(HoverText(state_, view_.LatAt(inView.y()), view_.LonAt(inView.x())));
  }
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (!dragged_ && onPick) {
    const QPointF inView = InView(event->position());
    onPick(view_.LatAt(inView.y()), view_.LonAt(inView.x()));
  }
}

MapWindow::MapWindow(const ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
  canvas_ = new MapCanvas(state, this);
  // The map itself takes the keys, from a click or Tab.
  canvas_->setFocusPolicy(Qt::StrongFocus);
  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  // A narrow window shows the line in two, never cut.
  status_->setWordWrap(true);
  status_->setMinimumWidth(100);
  auto* reset = new QPushButton(QStringLiteral("Reset view"), this);
  reset->setToolTip(
      QStringLiteral("Fit the grid and the points (R); + and - zoom, the arrows move"));
  colours_ = new QPushButton(this);
  colours_->setToolTip(
      QStringLiteral("The colours span the whole grid's values or this view's (C)"));
  connect(colours_, &QPushButton::clicked, this, [this] { ToggleColours(); });
  ShowColourSpan();
  auto* save = new QPushButton(QStringLiteral("Save picture\u2026"), this);
  connect(reset, &QPushButton::clicked, this, [this] { canvas_->ResetView(); });
  connect(save, &QPushButton::clicked, this, [this] { SavePicture(); });
  canvas_->onHover = [this](const std::string& text) {
    status_->setText(QString::fromUtf8(text.c_str()));
  };

  auto* bar = new QHBoxLayout;
  bar->addWidget(status_, 1);
  bar->addWidget(reset);
  bar->addWidget(colours_);
  bar->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(canvas_, 1);
  layout->addLayout(bar);
  resize(800, 640);
  UpdateTitle();
}

void MapWindow::StateChanged() {
  UpdateTitle();
  canvas_->StateChanged();
}

void MapWindow::UpdateTitle() {
  // The name the grid was chosen by, without its folders.
  const QString name = QFileInfo(QString::fromLocal8Bit(state_.GridFileName.c_str())).fileName();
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
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      canvas_->Zoom(WheelStep);
      return;
    case Qt::Key_Minus:
      canvas_->Zoom(1 / WheelStep);
      return;
    case Qt::Key_Left:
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
    const std::string name = PictureFileName(path.toLocal8Bit().toStdString());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    canvas_->Picture().save(&buffer, "PNG");
    WritePictureFile(state_, name, std::string_view(png.constData(), png.size()));
  } catch (const Failure& failure) {
    const std::string words = failure.SystemText();
    const std::string text =
        words.empty() ? failure.what() : std::string(failure.what()) + " (" + words + ")";
    QMessageBox::critical(this, QStringLiteral("Save picture"),
                          QString::fromLocal8Bit(text.c_str()));
  }
}

}  // namespace quorvel
