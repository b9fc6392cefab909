#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "map/map_scene.h"
#include "map/map_session.h"

namespace quorvel {

// The session's shading as an image of its view's size, its pixels where
// they lie (valid while the session is not prepared again).
QImage ShadingOf(const MapSession& session);

// Draws the scene into a picture of scene.width x scene.height pixels: the
// shading in the map frame, the graticule with its labels, the colour bar,
// the coastlines, borders and overlays, the point table's points, the
// keyboard point's crosshair, or the scene's
// message in the frame's middle.
void PaintMap(QPainter& painter, const MapScene& scene, const QImage& shading);

// The whole picture of the loaded grid and points, the view fitted to them,
// its colours spanning the whole grid's values or the view's, the points
// named when asked and few, with the lines given (none when null).
QImage RenderMap(const ProgramState& state, int width, int height,
                 ColourSpan colours = ColourSpan::WholeGrid, bool names = false,
                 std::shared_ptr<const GeoLines> lines = nullptr);

}  // namespace quorvel
