#pragma once

#include <QImage>
#include <QPainter>

#include "map/map_scene.h"

namespace quorvel {

// The shading of a view as an image of view.width x view.height pixels, its
// colours over gridRange or the view's values (ShadeGrid); range is set to
// the span they cover.
QImage ShadingImage(const ProgramState& state, const MapView& view, const ValueRange& gridRange,
                    ColourSpan span, ValueRange& range);

// Draws the scene into a picture of scene.width x scene.height pixels: the
// shading in the map frame, the graticule with its labels, the colour bar,
// the point table's points, the keyboard point's crosshair, or the scene's
// message in the frame's middle.
void PaintMap(QPainter& painter, const MapScene& scene, const QImage& shading);

// The whole picture of the loaded grid and points, the view fitted to them,
// its colours spanning the whole grid's values or the view's, the points
// named when asked and few.
QImage RenderMap(const ProgramState& state, int width, int height,
                 ColourSpan colours = ColourSpan::WholeGrid, bool names = false);

}  // namespace quorvel
