/*
 * Parses the whole text with nlohmann::json, then walks down the document. Object deals with
 * features and passes geometries to Geometry, which goes down through collections and gives
 * coordinates to Lines; Lines goes down to single lines, has Position check their points, and adds
 * them through AddGeoLine. The path to the present element, where, goes along on the way so that a
 * refusal can name the spot. The first refusal ends the reading, so a caller gets the lines of the
 * whole file or none.
 */
#include "map/geojson_lines.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace quorvel {

namespace {

using Json = nlohmann::json;

// GeometryCollections within each other deeper than this are refused: a
// file of a million of them would otherwise exhaust the stack.
constexpr int DeepestNesting = 64;

class GeoJsonReader {
 public:
  explicit GeoJsonReader(const std::string& name) : name_(name) {}

  void Object(const Json& object, const std::string& where, int depth) {
    const std::string type = TypeOf(object, where);
    if (type == "FeatureCollection") {
      const Json* features = Member(object, "features");
      if (features == nullptr || !features->is_array()) {
        throw Refuse(where, "a FeatureCollection without its list of features");
      }
      for (std::size_t i = 0; i < features->size(); ++i) {
        const Json& feature = (*features)[i];
        const std::string at = Within(where, "features[" + std::to_string(i) + "]");
        if (TypeOf(feature, at) != "Feature") throw Refuse(at, "not a Feature");
        // The element is known to be a Feature by now, so this call goes on to its geometry and
        // cannot meet another FeatureCollection; depth need not grow.
        Object(feature, at, depth);
      }
    } else if (type == "Feature") {
      const Json* geometry = Member(object, "geometry");
      if (geometry == nullptr) throw Refuse(where, "a Feature without a geometry member");
      if (!geometry->is_null()) Geometry(*geometry, Within(where, "geometry"), depth);
    } else {
      Geometry(object, where, depth);
    }
  }

  // Moves the lines out, so it is called once, after the walk.
  GeoLines Lines() { return std::move(lines_); }

 private:
  void Geometry(const Json& geometry, const std::string& where, int depth) {
    const std::string type = TypeOf(geometry, where);
    if (type == "GeometryCollection") {
      const Json* members = Member(geometry, "geometries");
      if (members == nullptr || !members->is_array()) {
        throw Refuse(where, "a GeometryCollection without its list of geometries");
      }
      // The outermost collection has depth 0, so 64 may lie within each other and the 65th is
      // refused, even if it is empty.
      if (depth >= DeepestNesting) throw Refuse(where, "geometries nested too deep");
      for (std::size_t i = 0; i < members->size(); ++i) {
        Geometry((*members)[i], Within(where, "geometries[" + std::to_string(i) + "]"), depth + 1);
      }
      return;
    }
    // How deep the lines lie in each type's coordinates: a LineString's are
    // a list of positions (depth 1); a MultiPolygon's, a list of polygons of
    // rings of positions (depth 3).
    int lineDepth = 0;
    if (type == "LineString") lineDepth = 1;
    if (type == "MultiLineString" || type == "Polygon") lineDepth = 2;
    if (type == "MultiPolygon") lineDepth = 3;
    // Points also have a line depth of 0, but they are valid and merely draw nothing, so only the
    // other names are refused.
    if (lineDepth == 0 && type != "Point" && type != "MultiPoint") {
      throw Refuse(where, "\"" + type + "\" is not a GeoJSON geometry type");
    }
    const Json* coordinates = Member(geometry, "coordinates");
    if (coordinates == nullptr || !coordinates->is_array()) {
      throw Refuse(where, "a " + type + " without its coordinates");
    }
    if (lineDepth > 0) Lines(*coordinates, lineDepth, Within(where, "coordinates"), type);
  }

  // Takes off one level of lists per call until depth is 1, where coordinates is a single line. In
  // a MultiPolygon, coordinates[2][0][5] is the sixth position of the third polygon's first ring.
  void Lines(const Json& coordinates, int depth, const std::string& where,
             const std::string& type) {
    // This also holds for an empty list: at depth 2 or 3 it adds no line, while at depth 1 the
    // count of positions below refuses it.
    const bool lists =
        coordinates.is_array() && std::all_of(coordinates.begin(), coordinates.end(),
                                              [](const Json& item) { return item.is_array(); });
    if (!lists) {
      throw Refuse(where, "not a list of " + std::string(depth > 1 ? "lines" : "positions") +
                              " in a " + type);
    }
    if (depth > 1) {
      for (std::size_t i = 0; i < coordinates.size(); ++i) {
        Lines(coordinates[i], depth - 1, where + "[" + std::to_string(i) + "]", type);
      }
      return;
    }
    if (coordinates.size() < 2) {
      throw Refuse(where, "a line of a " + type + " with fewer than 2 positions");
    }
    std::vector<LonLat> points;
    points.reserve(coordinates.size());
    for (std::size_t i = 0; i < coordinates.size(); ++i) {
      points.push_back(Position(coordinates[i], where + "[" + std::to_string(i) + "]"));
    }
    // A line whose positions are all the same passes the checks above but is dropped here, so a
    // file of nothing else is refused as holding no lines.
    AddGeoLine(lines_, LineKind::Overlay, points);
  }

  LonLat Position(const Json& position, const std::string& where) {
    // A position is a list of numbers only: a longitude, a latitude and
    // perhaps a height, which the map leaves aside.
    if (!position.is_array() || position.size() < 2 ||
        !std::all_of(position.begin(), position.end(),
                     [](const Json& item) { return item.is_number(); })) {
      throw Refuse(where, "not a position (a list of a longitude and a latitude)");
    }
    const double lon = position[0].get<double>(), lat = position[1].get<double>();
    // A longitude may be any finite number, since AddGeoLine brings it within half a turn; a
    // latitude has no such way back.
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90) {
      throw Refuse(where, "a position outside the globe");
    }
    return {lon, lat};
  }

  std::string TypeOf(const Json& object, const std::string& where) {
    if (!object.is_object()) throw Refuse(where, "not a GeoJSON object");
    const Json* type = Member(object, "type");
    if (type == nullptr || !type->is_string()) throw Refuse(where, "an object without a type");
    return type->get<std::string>();
  }

  // The pointer leads into the parsed document and lasts as long as that does. nullptr means the
  // member is missing; a member that is null gives a pointer to a null value, which is how Object
  // tells the two apart.
  static const Json* Member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  }

  static std::string Within(const std::string& where, const std::string& member) {
    return where.empty() ? member : where + "." + member;
  }

  // Returns the error instead of throwing it, so that the throw stands at the call, where it is
  // plain that the path ends.
  LineFileError Refuse(const std::string& where, const std::string& why) const {
    return LineFileError("overlay " + name_ + ": " + (where.empty() ? "" : where + ": ") + why);
  }

  // Only a reference: the name given to the constructor must outlive the reader.
  const std::string& name_;
  GeoLines lines_;
};

}  // namespace

GeoLines GeoJsonLines(std::string_view text, const std::string& name) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::exception& error) {
    // Its words without the library's own prefix: "line 2, column 29: ...".
    std::string words = error.what();
    const std::size_t line = words.find("parse error at line ");
    // The cut keeps the word "line", so that the message begins with the place. Other errors of
    // the library lose only their bracketed prefix.
    if (line != std::string::npos) {
      words = words.substr(line + std::string_view("parse error at ").size());
    } else if (words.starts_with("[json.exception.") && words.find("] ") != std::string::npos) {
      words = words.substr(words.find("] ") + 2);
    }
    throw LineFileError("overlay " + name + ": not JSON: " + words);
  }
  GeoJsonReader reader(name);
  reader.Object(document, "", 0);
  GeoLines lines = reader.Lines();
  if (lines.empty()) throw LineFileError("overlay " + name + ": it holds no lines");
  return lines;
}

}  // namespace quorvel
