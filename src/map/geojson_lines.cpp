#include "map/geojson_lines.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "map/json_value.h"

namespace quorvel {

namespace {

using Json = JsonValue;

class GeoJsonReader {
 public:
  explicit GeoJsonReader(const std::string& name) : name_(name) {}

  void Object(const Json& object, const std::string& where, int depth) {
    const std::string type = TypeOf(object, where);
    if (type == "FeatureCollection") {
      const Json* features = Member(object, "features");
      if (features == nullptr || features->type != Json::Type::Array) {
        throw Refuse(where, "a FeatureCollection without its list of features");
      }
      if (!features->numbers.empty()) throw Refuse(where, "a number among the features");
      for (std::size_t i = 0; i < features->items.size(); ++i) {
        const Json& feature = features->items[i];
        const std::string at = Within(where, "features[" + std::to_string(i) + "]");
        if (TypeOf(feature, at) != "Feature") throw Refuse(at, "not a Feature");
        Object(feature, at, depth);
      }
    } else if (type == "Feature") {
      const Json* geometry = Member(object, "geometry");
      if (geometry == nullptr) throw Refuse(where, "a Feature without a geometry member");
      if (geometry->type != Json::Type::Null) Geometry(*geometry, Within(where, "geometry"), depth);
    } else {
      Geometry(object, where, depth);
    }
  }

  GeoLines Lines() { return std::move(lines_); }

 private:
  void Geometry(const Json& geometry, const std::string& where, int depth) {
    const std::string type = TypeOf(geometry, where);
    if (type == "GeometryCollection") {
      const Json* members = Member(geometry, "geometries");
      if (members == nullptr || members->type != Json::Type::Array) {
        throw Refuse(where, "a GeometryCollection without its list of geometries");
      }
      if (!members->numbers.empty()) throw Refuse(where, "a number among the geometries");
      for (std::size_t i = 0; i < members->items.size(); ++i) {
        Geometry(members->items[i], Within(where, "geometries[" + std::to_string(i) + "]"),
                 depth + 1);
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
    if (lineDepth == 0 && type != "Point" && type != "MultiPoint") {
      throw Refuse(where, "\"" + type + "\" is not a GeoJSON geometry type");
    }
    const Json* coordinates = Member(geometry, "coordinates");
    if (coordinates == nullptr || coordinates->type != Json::Type::Array) {
      throw Refuse(where, "a " + type + " without its coordinates");
    }
    if (lineDepth > 0) Lines(*coordinates, lineDepth, Within(where, "coordinates"), type);
  }

  void Lines(const Json& coordinates, int depth, const std::string& where,
             const std::string& type) {
    if (coordinates.type != Json::Type::Array || !coordinates.numbers.empty()) {
      throw Refuse(where, "not a list of " + std::string(depth > 1 ? "lines" : "positions") +
                              " in a " + type);
    }
    if (depth > 1) {
      for (std::size_t i = 0; i < coordinates.items.size(); ++i) {
        Lines(coordinates.items[i], depth - 1, where + "[" + std::to_string(i) + "]", type);
      }
      return;
    }
    if (coordinates.items.size() < 2) {
      throw Refuse(where, "a line of a " + type + " with fewer than 2 positions");
    }
    std::vector<LonLat> points;
    points.reserve(coordinates.items.size());
    for (std::size_t i = 0; i < coordinates.items.size(); ++i) {
      points.push_back(Position(coordinates.items[i], where + "[" + std::to_string(i) + "]"));
    }
    AddGeoLine(lines_, LineKind::Overlay, points);
  }

  LonLat Position(const Json& position, const std::string& where) {
    // A position is a list of numbers only: a longitude, a latitude and
    // perhaps a height, which the map leaves aside.
    if (position.type != Json::Type::Array || position.numbers.size() < 2) {
      throw Refuse(where, "not a position (a list of a longitude and a latitude)");
    }
    const double lon = position.numbers[0], lat = position.numbers[1];
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90) {
      throw Refuse(where, "a position outside the globe");
    }
    return {lon, lat};
  }

  std::string TypeOf(const Json& object, const std::string& where) {
    if (object.type != Json::Type::Object) throw Refuse(where, "not a GeoJSON object");
    const Json* type = Member(object, "type");
    if (type == nullptr || type->type != Json::Type::String) {
      throw Refuse(where, "an object without a type");
    }
    return type->text;
  }

  static const Json* Member(const Json& object, const char* key) { return object.Member(key); }

  static std::string Within(const std::string& where, const std::string& member) {
    return where.empty() ? member : where + "." + member;
  }

  LineFileError Refuse(const std::string& where, const std::string& why) const {
    return LineFileError("overlay " + name_ + ": " + (where.empty() ? "" : where + ": ") + why);
  }

  const std::string& name_;
  GeoLines lines_;
};

}  // namespace

GeoLines GeoJsonLines(std::string_view text, const std::string& name) {
  Json document;
  try {
    document = ParseJson(text);
  } catch (const std::invalid_argument& error) {
    throw LineFileError("overlay " + name + ": not JSON: " + error.what());
  }
  GeoJsonReader reader(name);
  reader.Object(document, "", 0);
  GeoLines lines = reader.Lines();
  if (lines.empty()) throw LineFileError("overlay " + name + ": it holds no lines");
  return lines;
}

}  // namespace quorvel
