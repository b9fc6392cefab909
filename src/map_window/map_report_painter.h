#pragma once

#include <QPainter>
#include <QRect>

#include "map/map_scene.h"

namespace quorvel {

// The scene's contour lines, thin and dark over the shading, within the
// frame.
void PaintContourLines(QPainter& painter, const MapScene& scene, const QRect& frame);

// The points' names and the contour lines' values, placed where they overlap
// nothing else (PlaceNames, PlaceContourLabels) and drawn with a light halo
// so that they read over any colour.
void PaintLabels(QPainter& painter, const MapScene& scene, const QRect& frame);

}  // namespace quorvel
