#include "map_window/map_report_painter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QString>

#include "map/map_labels.h"

namespace quorvel {

namespace {

// A contour's value every this many pixels of its length (times the scale).
constexpr double ContourLabelSpacing = 260;

// Text whose baseline starts at the origin, with a light halo: the halo is a
// widened outline of the glyphs (a path), the text itself stays text, so that
// a vector picture keeps it searchable.
void DrawHaloText(QPainter& painter, const QPointF& baseline, const QString& text, double halo) {
  QPainterPath glyphs;
  glyphs.addText(baseline, painter.font(), text);
  QPainterPathStroker stroker;
  stroker.setWidth(2 * halo);
  stroker.setJoinStyle(Qt::RoundJoin);
  painter.fillPath(stroker.createStroke(glyphs), QColor(255, 255, 255, 210));
  painter.setPen(Qt::black);
  painter.drawText(baseline, text);
}

}  // namespace

void PaintContourLines(QPainter& painter, const MapScene& scene, const QRect& frame) {
  if (scene.contours.empty()) return;
  painter.save();
  painter.setClipRect(frame);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(
      QPen(QColor(0, 0, 0, 170), 0.8 * scene.scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  for (const ContourLine& line : scene.contours) {
    QPolygonF polyline;
    polyline.reserve(static_cast<qsizetype>(line.points.size()));
    for (const PixelPoint& p : line.points)
      polyline << QPointF(frame.left() + p.x, frame.top() + p.y);
    painter.drawPolyline(polyline);
  }
  painter.restore();
}

void PaintLabels(QPainter& painter, const MapScene& scene, const QRect& frame) {
  const QFontMetricsF metrics(painter.font());
  const TextMeasure measure{[&metrics](const std::string& text) {
                              return metrics.horizontalAdvance(QString::fromUtf8(text.c_str()));
                            },
                            metrics.height()};
  std::vector<LabelBox> taken;
  const std::vector<PlacedName> names = PlaceNames(scene, measure, taken);
  const std::vector<ContourLabel> values =
      PlaceContourLabels(scene.contours, frame.width(), frame.height(), measure,
                         ContourLabelSpacing * scene.scale, taken);
  if (names.empty() && values.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const double halo = 1.5 * scene.scale;
  for (const PlacedName& name : names) {
    const QPointF baseline(frame.left() + name.box.left,
                           frame.top() + name.box.top + metrics.ascent());
    DrawHaloText(painter, baseline, QString::fromUtf8(scene.points[name.point].name.c_str()), halo);
  }
  for (const ContourLabel& label : values) {
    const QString text = QString::fromUtf8(scene.contours[label.line].label.c_str());
    painter.save();
    painter.translate(frame.left() + label.middle.x, frame.top() + label.middle.y);
    painter.rotate(label.angle * 57.29577951308232);
    // Centred on the line: half the text's width back, its middle height on it.
    DrawHaloText(
        painter,
        QPointF(-metrics.horizontalAdvance(text) / 2, (metrics.ascent() - metrics.descent()) / 2),
        text, halo);
    painter.restore();
  }
  painter.restore();
}

}  // namespace quorvel
