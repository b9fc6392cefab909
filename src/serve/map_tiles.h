#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "map/map_view.h"
#include "serve/grid_catalog.h"

namespace quorvel {

// The tiles of Leaflet's plate carree (L.CRS.EPSG4326): 256 pixels square,
// two across and one down at zoom 0, each zoom halving their degrees; tile
// (0, 0) has its north-western corner at 90 N, 180 W.
inline constexpr int TilePixels = 256;
inline constexpr int MostTileZoom = 22;

// The view a tile shows. Raises RequestRefused (400) for a tile beyond the
// zoom's.
MapView TileView(int z, int x, int y);

// GET /v1/tiles/G/z/x/y.png: the grid's shading over the tile, coloured
// over the grid's whole range, clear outside the grid, as a PNG file.
std::string RenderTile(const GridCatalog::Entry& entry, InterpolationMethod method, int z, int x,
                       int y);

// Tiles drawn already, the most recently asked for kept, up to a number of
// bytes. Shared by every request's thread.
class TileCache {
 public:
  explicit TileCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}
  // The tile's bytes: drawn when not kept (outside the lock: two requests
  // for one tile may both draw it, never wait on each other).
  std::shared_ptr<const std::string> Tile(const GridCatalog::Entry& entry,
                                          InterpolationMethod method, int z, int x, int y);
  std::size_t Bytes() const;

 private:
  using Order = std::list<std::string>;
  struct Kept {
    std::shared_ptr<const std::string> png;
    Order::iterator place;
  };
  mutable std::mutex mutex_;
  std::size_t maxBytes_;
  std::size_t bytes_ = 0;
  Order order_;  // the most recent first
  std::unordered_map<std::string, Kept> kept_;
};

}  // namespace quorvel
