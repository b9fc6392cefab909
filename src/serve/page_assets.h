#pragma once

#include <string_view>

namespace quorvel {

// A file of the page at /, embedded in the program when it is built: the
// page's own HTML, JavaScript and CSS, and Leaflet's. No request reads a
// file.
struct PageAsset {
  std::string_view name;  // "index.html", "leaflet.js", ...
  std::string_view type;  // its media type
  std::string_view bytes;
};

// The asset of the name; nullptr for none, and for every name when the page
// was built without Leaflet (PageBuilt false).
const PageAsset* FindPageAsset(std::string_view name);
bool PageBuilt();

}  // namespace quorvel
