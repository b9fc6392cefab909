#pragma once

// windows.h before the other Windows headers, which need it.
#include <windows.h>

#include <string>
#include <vector>

#include "map/map_scene.h"

namespace quorvel {

// GDI+ for the map's drawing, started once for the process.
void StartGdiplus();

// Draws the scene into a device context of scene.width x scene.height
// pixels, as the Qt map draws it: the shading in the map frame, the
// graticule with its labels, the colour bar with its caption, the points,
// the keyboard point's crosshair, the title, or the scene's message.
void PaintMapOn(HDC context, const MapScene& scene, const std::vector<Rgb>& shading);

// The whole picture as pixels (0xAARRGGBB, rows from the top).
std::vector<Rgb> MapPixels(const MapScene& scene, const std::vector<Rgb>& shading);

// Pixels of width x height as a PNG file's bytes, encoded by the Windows
// Imaging Component. Raises CommandRefused when it cannot encode.
std::string EncodePng(const std::vector<Rgb>& pixels, int width, int height);

}  // namespace quorvel
