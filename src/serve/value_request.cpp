/*
 * Answers a query for one point of one grid: the parameters are checked, the value is looked up,
 * and the result is written as JSON together with the converted height, if a height was given. Bad
 * input leaves as a RequestRefused from whichever step finds it, so no partial answer is built.
 * ReadField and Decimals turn parameter text into numbers, and Rounded shapes the computed ones
 * that go out.
 */
#include "serve/value_request.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "grid/double_lookup.h"
#include "grid/interpolation_methods.h"
#include "number_text/failure.h"
#include "point_formats/coordinate_text.h"
#include "point_formats/value_text.h"
#include "serve/request_refused.h"

namespace quorvel {

namespace {

// A number as the CSV road writes it, to its decimals, then as JSON: the
// digits the road writes (its trailing zeros aside).
nlohmann::json Rounded(double value, int decimals) {
  // 1.23456 at 4 decimals becomes the text "1.2346" and then the double nearest to it, which dump
  // writes in a short form without the digits of the unrounded value.
  std::string text;
  AppendFixed(text, value, decimals);
  return std::strtod(text.c_str(), nullptr);
}

// A null axis reads a plain number, as the heights need; otherwise the text is a coordinate on
// that axis. A Failure from either reader becomes a 400 that quotes the text and names the field.
double ReadField(const std::string& text, const std::string& field, CoordinateAxis* axis) {
  try {
    return axis ? ReadCoordinate(text, *axis) : ReadNumberField(text);
  } catch (const Failure& failure) {
    throw RequestRefused(400, field, "\"" + text + "\": " + failure.what());
  }
}

int Decimals(const QueryParams& params) {
  const std::string* text = SingleParam(params, "decimals");
  if (text == nullptr) return 4;
  // The length test keeps atoi to two digits and the digit test turns away signs and spaces: "-1",
  // "13" and "004" are refused, "04" gives 4.
  if (text->empty() || text->size() > 2 ||
      text->find_first_not_of("0123456789") != std::string::npos || std::atoi(text->c_str()) > 12) {
    throw RequestRefused(400, "decimals", "decimals " + *text + ": a whole number from 0 to 12");
  }
  return std::atoi(text->c_str());
}

}  // namespace

std::string ValueJson(const GridCatalog& catalog, const QueryParams& params) {
  RefuseUnknownParams(params, {"grid", "lat", "lon", "method", "h", "H", "decimals", "token"});
  const std::string& name = RequiredParam(params, "grid");
  const GridCatalog::Entry* entry = catalog.Find(name);
  if (entry == nullptr) throw RequestRefused(404, "grid", "no grid named " + name);
  InterpolationMethod method = InterpolationMethod::Bilinear;
  if (const std::string* text = SingleParam(params, "method")) {
    const std::optional<InterpolationMethod> named = MethodNamed(*text);
    if (!named) {
      throw RequestRefused(400, "method",
                           "unknown method " + *text + "; give " + MethodNames(" or "));
    }
    method = *named;
  }
  CoordinateAxis latitude = CoordinateAxis::Latitude, longitude = CoordinateAxis::Longitude;
  const double lat = ReadField(RequiredParam(params, "lat"), "lat", &latitude);
  const double lon = ReadField(RequiredParam(params, "lon"), "lon", &longitude);
  const std::string* h = SingleParam(params, "h");
  const std::string* H = SingleParam(params, "H");
  if (h != nullptr && H != nullptr) throw RequestRefused(400, "H", "give h or H, not both");
  const int decimals = Decimals(params);
  const double height = h ? ReadField(*h, "h", nullptr) : H ? ReadField(*H, "H", nullptr) : 0;

  GridValue value;
  try {
    value = DoubleLookup(entry->grid, method).At(lat, lon);
  } catch (const Failure& failure) {
    throw RequestRefused(400, "grid", failure.what());
  }
  nlohmann::json body = {
      {"grid", entry->name}, {"lat", lat}, {"lon", lon}, {"method", MethodName(method)}};
  if (value.HasValue()) {
    body["N"] = Rounded(value.value, decimals);
  } else {
    body["N"] = nullptr;
    body["reason"] = value.kind == GridValue::Kind::Outside ? "point outside grid area"
                                                            : "next to a node with no data";
  }
  // The height converted as the CSV road converts it: from the value at
  // single precision, as it writes it.
  if (h != nullptr) {
    body["h"] = height;
    // The unrounded value is used, so the last digit can differ from h less the printed N: at 0
    // decimals, h 10.4 and a value of 0.6 give N 1 but H 10.
    body["H"] = value.HasValue() ? Rounded(height - value.value, decimals) : nlohmann::json();
  } else if (H != nullptr) {
    body["H"] = height;
    body["h"] = value.HasValue() ? Rounded(height + value.value, decimals) : nlohmann::json();
  }
  // Bytes that are not valid UTF-8 are replaced; dump's default is to throw on them.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace quorvel
