#include "map_window/map_painter.h"

#include <QFont>
#include <QPolygonF>
#include <QString>
#include <vector>

#include "map/line_look.h"

namespace quorvel {

namespace {

constexpr int CrosshairArm = 12;
constexpr int BarGap = 14, BarWidth = 18;

QFont MapFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

void PaintGraticule(QPainter& painter, const MapScene& scene, const QRect& frame) {
  painter.save();
  painter.setClipRect(frame);
  painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
  for (const GraticuleLine& line : scene.graticule) {
    const double at = line.pixel;
    if (line.meridian) {
      painter.drawLine(QPointF(frame.left() + at, frame.top() + line.from),
                       QPointF(frame.left() + at, frame.top() + line.to));
    } else {
      painter.drawLine(QPointF(frame.left(), frame.top() + at),
                       QPointF(frame.right() + 1, frame.top() + at));
    }
  }
  painter.restore();
  painter.setPen(Qt::black);
  const QFontMetrics metrics(painter.font());
  for (const GraticuleLine& line : scene.graticule) {
    const QString text = QString::fromUtf8(line.label.c_str());
    const int textWidth = metrics.horizontalAdvance(text);
    if (line.meridian) {
      const int x = frame.left() + static_cast<int>(line.pixel) - textWidth / 2;
      painter.drawText(x, frame.bottom() + 4 + metrics.ascent(), text);
    } else {
      const int y = frame.top() + static_cast<int>(line.pixel) + metrics.ascent() / 2;
      painter.drawText(frame.left() - 6 - textWidth, y, text);
    }
  }
}

// The coastlines, borders and overlays: a thin dark line over a light halo,
// so that it shows on the scale's dark colours and its light ones alike;
// coasts a little heavier than borders, overlays in a colour of their own.
void PaintLines(QPainter& painter, const MapScene& scene, const QRect& frame) {
  if (scene.lines.empty()) return;
  painter.save();
  painter.setClipRect(frame);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(frame.topLeft());
  std::vector<QPolygonF> shapes;
  shapes.reserve(scene.lines.size());
  for (const MapLine& line : scene.lines) {
    QPolygonF shape;
    shape.reserve(static_cast<qsizetype>(line.points.size()));
    for (const PixelPoint& point : line.points) shape.append(QPointF(point.x, point.y));
    shapes.push_back(std::move(shape));
  }
  for (const bool halo : {true, false}) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const LineLook look = LookOf(scene.lines[i].kind);
      const Rgb colour = halo ? look.halo : look.colour;
      QPen pen(QColor::fromRgba(colour), halo ? look.width + 2 * LineHalo : look.width);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      painter.setPen(pen);
      painter.drawPolyline(shapes[i]);
    }
  }
  painter.restore();
}

void PaintColourBar(QPainter& painter, const MapScene& scene, const QRect& frame) {
  if (scene.colourBar.empty()) return;
  const int left = frame.right() + 1 + BarGap;
  // A grid of one value is one colour, as its shading.
  const bool oneValue = scene.colourBar.size() == 1;
  for (int y = 0; y < frame.height(); ++y) {
    const double t = oneValue ? 0.5 : 1.0 - (y + 0.5) / frame.height();
    painter.setPen(QColor::fromRgb(ScaleColour(t)));
    painter.drawLine(left, frame.top() + y, left + BarWidth - 1, frame.top() + y);
  }
  painter.setPen(Qt::black);
  painter.drawRect(left, frame.top(), BarWidth - 1, frame.height() - 1);
  const QFontMetrics metrics(painter.font());
  for (const ColourBarTick& tick : scene.colourBar) {
    const int y = frame.top() + static_cast<int>((1 - tick.fraction) * (frame.height() - 1));
    painter.drawLine(left + BarWidth, y, left + BarWidth + 3, y);
    painter.drawText(left + BarWidth + 6, y + metrics.ascent() / 2,
                     QString::fromUtf8(tick.label.c_str()));
  }
  // The caption along the picture's right edge, read from below.
  const QString caption = QString::fromUtf8(scene.colourBarCaption.c_str());
  painter.save();
  painter.translate(scene.width - metrics.descent() - 3,
                    frame.top() + frame.height() / 2 + metrics.horizontalAdvance(caption) / 2);
  painter.rotate(-90);
  painter.drawText(0, 0, caption);
  painter.restore();
}

void PaintPoints(QPainter& painter, const MapScene& scene, const QRect& frame) {
  painter.save();
  painter.setClipRect(frame);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setOpacity(scene.pointOpacity);
  const double radius = scene.pointRadius;
  const double outline = std::min(1.5, radius / 2);
  for (const MapPoint& point : scene.points) {
    const QPointF centre(frame.left() + point.x, frame.top() + point.y);
    painter.setPen(QPen(Qt::black, outline));
    painter.setBrush(point.kind == MapPoint::Kind::Inside   ? QBrush(Qt::black)
                     : point.kind == MapPoint::Kind::NoData ? QBrush(QColor::fromRgb(NoDataGrey))
                                                            : QBrush(Qt::NoBrush));
    painter.drawEllipse(centre, radius, radius);
  }
  painter.setOpacity(1);
  painter.setPen(Qt::black);
  for (const MapPoint& point : scene.points) {
    if (point.name.empty()) continue;
    painter.drawText(QPointF(frame.left() + point.x + radius + 3, frame.top() + point.y - 3),
                     QString::fromUtf8(point.name.c_str()));
  }
  if (scene.crosshair) {
    const QPointF c(frame.left() + scene.crosshair->x, frame.top() + scene.crosshair->y);
    for (const QColor& colour : {QColor(Qt::white), QColor(220, 0, 0)}) {
      painter.setPen(QPen(colour, colour == Qt::white ? 4 : 2));
      painter.drawLine(c - QPointF(CrosshairArm, 0), c + QPointF(CrosshairArm, 0));
      painter.drawLine(c - QPointF(0, CrosshairArm), c + QPointF(0, CrosshairArm));
    }
  }
  painter.restore();
}

}  // namespace

QImage ShadingOf(const MapSession& session) {
  const MapView& view = session.Scene().view;
  // An ARGB32 image is one 32-bit word a pixel, its rows one after another
  // with nothing between them.
  static_assert(sizeof(Rgb) == 4);
  return QImage(reinterpret_cast<const uchar*>(session.Shading().data()), view.width, view.height,
                view.width * 4, QImage::Format_ARGB32);
}

void PaintMap(QPainter& painter, const MapScene& scene, const QImage& shading) {
  painter.save();
  painter.setFont(MapFont());
  painter.fillRect(0, 0, scene.width, scene.height, Qt::white);
  const QRect frame(scene.frame.left, scene.frame.top, scene.frame.width, scene.frame.height);
  painter.drawImage(frame.topLeft(), shading);
  PaintGraticule(painter, scene, frame);
  PaintLines(painter, scene, frame);
  PaintColourBar(painter, scene, frame);
  PaintPoints(painter, scene, frame);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame.adjusted(-1, -1, 0, 0));
  if (!scene.title.empty()) {
    painter.drawText(QRect(frame.left(), 0, frame.width(), frame.top() - 2),
                     Qt::AlignHCenter | Qt::AlignBottom, QString::fromUtf8(scene.title.c_str()));
  }
  if (!scene.message.empty()) {
    painter.drawText(frame, Qt::AlignCenter, QString::fromUtf8(scene.message.c_str()));
  }
  painter.restore();
}

QImage RenderMap(const ProgramState& state, int width, int height, ColourSpan colours, bool names,
                 std::shared_ptr<const GeoLines> lines) {
  // The map window's own session, fitted to the grid and points.
  MapSession session(state);
  session.SetColourSpan(colours);
  session.SetNames(names);
  session.SetLinesShown(lines != nullptr);
  session.SetLines(std::move(lines));
  session.Prepare(width, height);
  QImage picture(width, height, QImage::Format_ARGB32);
  QPainter painter(&picture);
  PaintMap(painter, session.Scene(), ShadingOf(session));
  painter.end();
  return picture;
}

}  // namespace quorvel
