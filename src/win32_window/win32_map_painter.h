#pragma once

// windows.h before the other Windows headers, which need it.
#include <windows.h>

#include <string>
#include <vector>

#include "map/map_scene.h"

namespace quorvel {

// GDI+ for the map's drawing, started once for the process.
void StartGdiplus();

// Draws the scene into a device context, as the Qt map draws it: the
// shading in the map frame, the graticule with its labels, the colour bar
// with its caption, the points, the keyboard point's crosshair, the title,
// or the scene's message. The scene's pixels are drawn scale device pixels
// wide (2 on a monitor at 200 %).
void PaintMapOn(HDC context, const MapScene& scene, const std::vector<Rgb>& shading,
                double scale = 1);

// The whole picture as pixels (0xAARRGGBB, rows from the top), scale times
// the scene's size.
std::vector<Rgb> MapPixels(const MapScene& scene, const std::vector<Rgb>& shading,
                           double scale = 1);

// Pixels of width x height as a PNG file's bytes, encoded by the Windows
// Imaging Component. Raises CommandRefused when it cannot encode.
std::string EncodePng(const std::vector<Rgb>& pixels, int width, int height);

}  // namespace quorvel
