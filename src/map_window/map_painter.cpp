/*
 * Draws a prepared MapScene with QPainter, layer over layer, from the shading up to the title and
 * message. PaintMap sets the font and works out the frame, and the helpers take both from it,
 * placing scene positions relative to the frame's top-left corner. RenderMap does the whole run
 * for one picture: it sets up a session, prepares it, then paints its scene and shading into a new
 * image.
 */
#include "map_window/map_painter.h"

#include <QFont>
#include <QPolygonF>
#include <QString>
#include <cmath>
#include <vector>

#include "map/line_look.h"
#include "map_window/map_report_painter.h"

namespace quorvel {

namespace {

constexpr int CrosshairArm = 12;
constexpr int BarGap = 14, BarWidth = 18;

// A length of the window's map in the scene's pixels: as it is in the
// window, larger in a large picture.
int Scaled(const MapScene& scene, int pixels) {
  // Rounded to whole pixels: 11 at a scale of 1.5 is 16.5 and gives 17.
  return static_cast<int>(std::lround(pixels * scene.scale));
}

QFont MapFont(const MapScene& scene) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  // A size in pixels, not points, keeps the text in step with the scene's layout whatever the
  // device's resolution.
  font.setPixelSize(Scaled(scene, 11));
  return font;
}

// Works in two passes: the lines are clipped to the frame, while their labels stand outside it,
// below and to the left.
void PaintGraticule(QPainter& painter, const MapScene& scene, const QRect& frame) {
  painter.save();
  painter.setClipRect(frame);
  painter.setPen(QPen(QColor(0, 0, 0, 90), scene.scale));
  for (const GraticuleLine& line : scene.graticule) {
    const double at = line.pixel;
    if (line.meridian) {
      painter.drawLine(QPointF(frame.left() + at, frame.top() + line.from),
                       QPointF(frame.left() + at, frame.top() + line.to));
    } else {
      // QRect::right() is the last column inside, left + width - 1, so the frame's far edge is one
      // further.
      painter.drawLine(QPointF(frame.left(), frame.top() + at),
                       QPointF(frame.right() + 1, frame.top() + at));
    }
  }
  // Lifts the clip, which would otherwise cut away the labels.
  painter.restore();
  painter.setPen(Qt::black);
  const QFontMetrics metrics(painter.font());
  for (const GraticuleLine& line : scene.graticule) {
    const QString text = QString::fromUtf8(line.label.c_str());
    const int textWidth = metrics.horizontalAdvance(text);
    if (line.meridian) {
      const int x = frame.left() + static_cast<int>(line.pixel) - textWidth / 2;
      painter.drawText(x, frame.bottom() + Scaled(scene, 4) + metrics.ascent(), text);
    } else {
      // drawText takes the baseline; half the ascent below the line puts the text's middle about
      // on it.
      const int y = frame.top() + static_cast<int>(line.pixel) + metrics.ascent() / 2;
      painter.drawText(frame.left() - Scaled(scene, 6) - textWidth, y, text);
    }
  }
}

// The coastlines, borders and overlays: a thin dark line over a light halo,
// so that it shows on the scale's dark colours and its light ones alike;
// coasts a little heavier than borders, overlays in a colour of their own.
void PaintLines(QPainter& painter, const MapScene& scene, const QRect& frame) {
  if (scene.lines.empty()) return;
  painter.save();
  // The clip is set before the translation, as the frame is given in the untranslated coordinates.
  painter.setClipRect(frame);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(frame.topLeft());
  // The shapes are built once because each is drawn twice, as halo and as line.
  std::vector<QPolygonF> shapes;
  shapes.reserve(scene.lines.size());
  for (const MapLine& line : scene.lines) {
    QPolygonF shape;
    shape.reserve(static_cast<qsizetype>(line.points.size()));
    for (const PixelPoint& point : line.points) shape.append(QPointF(point.x, point.y));
    shapes.push_back(std::move(shape));
  }
  // All halos go down before the first line, so that no line's halo covers another line where they
  // cross or run close.
  for (const bool halo : {true, false}) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const LineLook look = LookOf(scene.lines[i].kind);
      const Rgb colour = halo ? look.halo : look.colour;
      // The halo shows by LineHalo on each side of the line, hence twice that in the pen's width.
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
  const int left = frame.right() + 1 + Scaled(scene, BarGap), barWidth = Scaled(scene, BarWidth);
  // A grid of one value is one colour, as its shading.
  const bool oneValue = scene.colourBar.size() == 1;
  for (int y = 0; y < frame.height(); ++y) {
    // Each row takes the colour at its middle, the highest value on top: in a frame 100 high the
    // first row has 0.995 and the last 0.005.
    const double t = oneValue ? 0.5 : 1.0 - (y + 0.5) / frame.height();
    painter.setPen(QColor::fromRgb(PaletteColour(scene.palette, t)));
    painter.drawLine(left, frame.top() + y, left + barWidth - 1, frame.top() + y);
  }
  painter.setPen(QPen(Qt::black, scene.scale));
  painter.drawRect(left, frame.top(), barWidth - 1, frame.height() - 1);
  const QFontMetrics metrics(painter.font());
  for (const ColourBarTick& tick : scene.colourBar) {
    // Fraction 1 falls on the frame's first row and 0 on its last: with a height of 101, a
    // fraction of 0.25 lies 75 rows down.
    const int y = frame.top() + static_cast<int>((1 - tick.fraction) * (frame.height() - 1));
    painter.drawLine(left + barWidth, y, left + barWidth + Scaled(scene, 3), y);
    painter.drawText(left + barWidth + Scaled(scene, 6), y + metrics.ascent() / 2,
                     QString::fromUtf8(tick.label.c_str()));
  }
  // The caption along the picture's right edge, read from below.
  const QString caption = QString::fromUtf8(scene.colourBarCaption.c_str());
  painter.save();
  // Turned by -90 degrees the text runs upwards, so it starts half its length below the frame's
  // middle, and its descent lies towards the right edge.
  painter.translate(scene.width - metrics.descent() - Scaled(scene, 3),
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
  // At most half the radius, so that a small point keeps some of its fill: at scale 1, a radius of
  // 2 gets an outline of 1, not 1.5.
  const double outline = std::min(1.5 * scene.scale, radius / 2);
  for (const MapPoint& point : scene.points) {
    const QPointF centre(frame.left() + point.x, frame.top() + point.y);
    painter.setPen(QPen(Qt::black, outline));
    // Black for a point inside the grid, grey for one without data, hollow for the remaining kind.
    painter.setBrush(point.kind == MapPoint::Kind::Inside   ? QBrush(Qt::black)
                     : point.kind == MapPoint::Kind::NoData ? QBrush(QColor::fromRgb(NoDataGrey))
                                                            : QBrush(Qt::NoBrush));
    painter.drawEllipse(centre, radius, radius);
  }
  // The crosshair is drawn opaque, whatever the opacity of the points.
  painter.setOpacity(1);
  if (scene.crosshair) {
    const QPointF c(frame.left() + scene.crosshair->x, frame.top() + scene.crosshair->y);
    const double arm = CrosshairArm * scene.scale;
    // White first and twice as wide, so that the red arms keep a light edge on dark shading.
    for (const QColor& colour : {QColor(Qt::white), QColor(220, 0, 0)}) {
      painter.setPen(QPen(colour, (colour == Qt::white ? 4 : 2) * scene.scale));
      painter.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
      painter.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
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
  // Set before any layer is painted, as the helpers measure their text with painter.font().
  painter.setFont(MapFont(scene));
  painter.fillRect(0, 0, scene.width, scene.height, Qt::white);
  const QRect frame(scene.frame.left, scene.frame.top, scene.frame.width, scene.frame.height);
  painter.drawImage(frame.topLeft(), shading);
  PaintGraticule(painter, scene, frame);
  PaintLines(painter, scene, frame);
  PaintContourLines(painter, scene, frame);
  PaintColourBar(painter, scene, frame);
  PaintPoints(painter, scene, frame);
  PaintLabels(painter, scene, frame);
  painter.setPen(QPen(Qt::black, scene.scale));
  painter.setBrush(Qt::NoBrush);
  // The border lies just outside the shading: at scale 1, a frame with left 50 and width 400 gets
  // its side lines at columns 49 and 450, while the map fills 50 to 449.
  painter.drawRect(frame.adjusted(-Scaled(scene, 1), -Scaled(scene, 1), 0, 0));
  if (!scene.title.empty()) {
    painter.drawText(QRect(frame.left(), 0, frame.width(), frame.top() - Scaled(scene, 2)),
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
  // Must come before SetLines, since the pointer is null once it has been moved from.
  session.SetLinesShown(lines != nullptr);
  session.SetLines(std::move(lines));
  // Prepared only after the choices above are made; the scene and shading are read from the
  // session afterwards.
  session.Prepare(width, height);
  // The new image's pixels are uninitialised; PaintMap's white fill covers them all.
  QImage picture(width, height, QImage::Format_ARGB32);
  QPainter painter(&picture);
  PaintMap(painter, session.Scene(), ShadingOf(session));
  // Ended by hand, because the painter must let go of the image before it is returned.
  painter.end();
  return picture;
}

}  // namespace quorvel
