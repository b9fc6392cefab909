/*
 * Draws square PNG tiles of a grid and keeps recently used ones in memory. TileView turns tile
 * numbers into a map view or refuses them, RenderTile shades the grid and draws the coastlines
 * over it, and TileCache::Tile renders only what it does not hold. The cache's mutex guards its
 * map, its order list and its byte count together.
 */
#include "serve/map_tiles.h"

#include <vector>

#include "map/coastline_file.h"
#include "map/line_raster.h"
#include "map/map_scene.h"
#include "serve/png_encoding.h"
#include "serve/request_refused.h"

namespace quorvel {

MapView TileView(int z, int x, int y) {
  if (z < 0 || z > MostTileZoom) {
    throw RequestRefused(
        400, "z", "zoom " + std::to_string(z) + ": from 0 to " + std::to_string(MostTileZoom));
  }
  const std::int64_t down = std::int64_t{1} << z;
  if (x < 0 || x >= 2 * down) {
    throw RequestRefused(400, "x",
                         "tile column " + std::to_string(x) + " beyond zoom " + std::to_string(z) +
                             "'s " + std::to_string(2 * down));
  }
  if (y < 0 || y >= down) {
    throw RequestRefused(400, "y",
                         "tile row " + std::to_string(y) + " beyond zoom " + std::to_string(z) +
                             "'s " + std::to_string(down));
  }
  // A tile spans 180 / 2^z degrees both ways, which makes twice as many columns as rows. At zoom 1
  // that is 90 degrees, 4 columns and 2 rows; column 3, row 1 is centred on longitude 135,
  // latitude -45.
  const double degrees = 180.0 / static_cast<double>(down);
  MapView view;
  view.width = view.height = TilePixels;
  view.degreesPerPixel = degrees / TilePixels;
  view.lonScale = 1;  // a plate carree: a degree of longitude as wide as one of latitude
  view.centreLon = -180 + (x + 0.5) * degrees;
  view.centreLat = 90 - (y + 0.5) * degrees;
  return view;
}

std::string RenderTile(const GridCatalog::Entry& entry, InterpolationMethod method, int z, int x,
                       int y) {
  const MapView view = TileView(z, x, y);
  std::vector<Rgb> pixels(static_cast<std::size_t>(view.width) * view.height);
  ShadeGrid(entry.grid, method, view, ValueRange{entry.minimum, entry.maximum},
            ColourSpan::WholeGrid, pixels.data());
  // Outside the grid the map beneath shows through.
  for (Rgb& pixel : pixels) {
    if (pixel == MapBackground) pixel = 0;
  }
  // The coastlines and borders over the shading, where the program has
  // their file (read once, by the first tile).
  static const std::shared_ptr<const GeoLines> coastlines = [] {
    try {
      return InstalledCoastlines();
    } catch (const LineFileError&) {
      // Caught inside the initializer, so the empty result is kept. An exception leaving it would
      // make the next tile try the file again.
      return std::shared_ptr<const GeoLines>();  // a damaged file: tiles go without
    }
  }();
  if (coastlines)
    RasterizeLines(ViewLines(*coastlines, view), view.width, view.height, pixels.data());
  return EncodePng(pixels.data(), view.width, view.height);
}

std::shared_ptr<const std::string> TileCache::Tile(const GridCatalog::Entry& entry,
                                                   InterpolationMethod method, int z, int x,
                                                   int y) {
  const std::string key = entry.name + '/' + MethodName(method) + '/' + std::to_string(z) + '/' +
                          std::to_string(x) + '/' + std::to_string(y);
  {
    std::lock_guard lock(mutex_);
    const auto found = kept_.find(key);
    if (found != kept_.end()) {
      order_.splice(order_.begin(), order_, found->second.place);
      return found->second.png;
    }
  }
  // Rendered without the lock, so other tiles can be served meanwhile.
  auto png = std::make_shared<const std::string>(RenderTile(entry, method, z, x, y));
  std::lock_guard lock(mutex_);
  // Another thread may have stored the same tile since the first look. A tile larger than the
  // whole limit is returned but not kept, as it would push out everything else.
  if (kept_.count(key) != 0 || png->size() > maxBytes_) return png;
  order_.push_front(key);
  kept_[key] = Kept{png, order_.begin()};
  bytes_ += png->size();
  while (bytes_ > maxBytes_) {
    // The list's last key is the one unused for longest. It is needed to find the map entry, so it
    // is popped last.
    const auto oldest = kept_.find(order_.back());
    bytes_ -= oldest->second.png->size();
    kept_.erase(oldest);
    order_.pop_back();
  }
  return png;
}

std::size_t TileCache::Bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

}  // namespace quorvel
