// GeoJSON overlays: the lines of every geometry type, wherever GeoJSON
// puts them, and the texts refused, in words that say where.
#include "map/geojson_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

// Each row gives the number of lines expected and the size of the first. A polygon yields one line
// per ring, holes included, and a ring keeps its repeated closing position, hence 4 points for a
// triangle. A third number in a position adds no point. The last row starts with a UTF-8 byte
// order mark; its null geometry and its Point yield nothing, which leaves the LineString and the
// ring nested two collections deep.
TEST(GeoJsonLines, ReadsTheLinesOfEveryGeometryType) {
  const struct {
    const char* text;
    std::size_t lines, points;  // the first line's points
  } cases[] = {
      {R"({"type":"LineString","coordinates":[[1,2],[3,4,100]]})", 1, 2},
      {R"({"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[[5,6],[7,8],[9,9]]]})", 2, 2},
      {R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]],[[0.2,0.2],[0.3,0.2],[0.2,0.3],[0.2,0.2]]]})",
       2, 4},
      {R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[5,5],[6,5],[5,6],[5,5]]]]})",
       2, 4},
      {R"({"type":"Feature","properties":{"name":"a \"b\" \u00e9"},"geometry":{"type":"LineString","coordinates":[[1,2],[3,4]]}})",
       1, 2},
      {"\xEF\xBB\xBF"
       R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":null,"properties":{}},
         {"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]}},
         {"type":"Feature","geometry":{"type":"GeometryCollection","geometries":[
           {"type":"LineString","coordinates":[[-1e1,2.5E0],[3,-4]]},
           {"type":"GeometryCollection","geometries":[{"type":"Polygon","coordinates":[[[0,0],[1,0],[0,1],[0,0]]]}]}]}}]})",
       2, 2},
  };
  for (const auto& expected : cases) {
    const GeoLines lines = GeoJsonLines(expected.text, "o.json");
    // This must stop the test on a mismatch, since an empty result would make the index below
    // invalid.
    ASSERT_EQ(lines.size(), expected.lines) << expected.text;
    EXPECT_EQ(lines[0].points.size(), expected.points) << expected.text;
    EXPECT_EQ(lines[0].kind, LineKind::Overlay);
  }
  const GeoLines lines =
      GeoJsonLines(R"({"type":"LineString","coordinates":[[-10, 2.5],[3.25,-4]]})", "o.json");
  // A position is longitude first, then latitude: [-10, 2.5] lies at 10 degrees west. Swapped axes
  // would still be on the globe here, so only these checks would notice them.
  EXPECT_EQ(lines[0].points[0].lon, -10);
  EXPECT_EQ(lines[0].points[1].lat, -4);
  EXPECT_EQ(lines[0].points[1].lon, 3.25);
}

// Lines and columns in the messages count from 1, while indices such as coordinates[1] count from
// 0. In the second row the text breaks off after 28 characters of its second line, so the error is
// at column 29, just past the end. The rows that hold no lines are well-formed GeoJSON, refused
// only because nothing in them can be drawn.
TEST(GeoJsonLines, RefusesWhatIsNotGeoJsonLinesSayingWhere) {
  const struct {
    std::string text, words;
  } cases[] = {
      {"", "not JSON: line 1, column 1: "},
      {"{\"type\":\"LineString\",\n \"coordinates\":[[1,2],[3,4]]",
       "not JSON: line 2, column 29: "},
      {R"({"type":"LineString","coordinates":[[1,2],[3,4]]} x)", "expected end of input"},
      {R"({"type":"LineString","coordinates":[[1,2],[3,Infinity]]})", "not JSON"},
      {R"({"type":"LineString","coordinates":[[1,2],[3,1e999]]})",
       "number overflow parsing '1e999'"},
      {R"({"type":"LineString","coordinates":[[01,2],[3,4]]})", "not JSON"},
      {std::string(100, '[') + std::string(100, ']'), "not a GeoJSON object"},
      {[] {
         // Every collection opened is closed again, so this is valid JSON with an empty innermost
         // list, and the depth of 100 is what gets it refused. The row of 100 brackets above is
         // valid JSON too, but fails earlier for not being an object.
         std::string nested;
         for (int k = 0; k < 100; ++k) nested += R"({"type":"GeometryCollection","geometries":[)";
         for (int k = 0; k < 100; ++k) nested += "]}";
         return nested;
       }(),
       "geometries nested too deep"},
      {"[]", "not a GeoJSON object"},
      {R"({"coordinates":[[1,2],[3,4]]})", "an object without a type"},
      {R"({"type":"Line","coordinates":[[1,2],[3,4]]})", "\"Line\" is not a GeoJSON geometry type"},
      {R"({"type":"LineString"})", "a LineString without its coordinates"},
      {R"({"type":"LineString","coordinates":[[1,2]]})",
       "coordinates: a line of a LineString with fewer than 2 positions"},
      {R"({"type":"LineString","coordinates":[[1,2],[3]]})", "coordinates[1]: not a position"},
      {R"({"type":"LineString","coordinates":[[1,2],["3",4]]})", "coordinates[1]: not a position"},
      {R"({"type":"LineString","coordinates":[[1,2],[3,91]]})", "a position outside the globe"},
      {R"({"type":"Polygon","coordinates":[[1,2],[3,4]]})",
       "coordinates[0]: not a list of positions"},
      {R"({"type":"MultiLineString","coordinates":[1,2]})", "not a list of lines"},
      {R"({"type":"FeatureCollection","features":{}})", "without its list of features"},
      {R"({"type":"FeatureCollection","features":[{"type":"LineString","coordinates":[[1,2],[3,4]]}]})",
       "features[0]: not a Feature"},
      {R"({"type":"Feature","properties":{}})", "a Feature without a geometry member"},
      {R"({"type":"GeometryCollection"})", "without its list of geometries"},
      {R"({"type":"FeatureCollection","features":[]})", "it holds no lines"},
      {R"({"type":"MultiPoint","coordinates":[[1,2],[3,4]]})", "it holds no lines"},
  };
  for (const auto& [text, words] : cases) {
    try {
      GeoJsonLines(text, "bad.json");
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining rows still run; an exception of another type would escape the handler and
      // end the test.
      ADD_FAILURE() << "accepted " << text;
    } catch (const LineFileError& refused) {
      const std::string message = refused.what();
      EXPECT_EQ(message.rfind("overlay bad.json: ", 0), 0u) << message;
      // The words are a fragment, so the parser's own wording around them may vary.
      EXPECT_NE(message.find(words), std::string::npos) << message << "\nexpected: " << words;
    }
  }
}

}  // namespace
}  // namespace quorvel
