#include "point_formats/column_choice.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "point_formats/field_error.h"

namespace quorvel {

namespace {

using Names = std::vector<std::string_view>;

const Names LatitudeNames = {"lat", "latitude", "phi"};
const Names LongitudeNames = {"lon", "long", "longitude", "lambda", "lng"};
// Names that say which height a column holds, then names that do not.
// Case is not told apart, so h and H are plain names.
const Names EllipsoidalNames = {"ellipsoidalheight",
                                "ellipsoidheight",
                                "heightellipsoidal",
                                "h_ell",
                                "hell",
                                "ellh",
                                "ellheight",
                                "heightell",
                                "hae"};
const Names OrthometricNames = {"orthometricheight",
                                "heightorthometric",
                                "h_msl",
                                "hmsl",
                                "mslheight",
                                "heightmsl",
                                "msl",
                                "h_orth",
                                "horth"};
const Names PlainHeightNames = {"h", "height", "elevation", "elev", "alt", "altitude", "z"};

std::string HeaderList(const std::vector<std::string>& header) {
  std::string list;
  for (const std::string& name : header) {
    if (!list.empty()) list += ", ";
    list += '"' + name + '"';
  }
  return "the header: " + list;
}

// The columns whose compared names are among the names.
std::vector<int> Matching(const std::vector<std::string>& compared, const Names& names) {
  std::vector<int> found;
  for (std::size_t i = 0; i < compared.size(); ++i) {
    if (std::find(names.begin(), names.end(), compared[i]) != names.end()) {
      found.push_back(static_cast<int>(i));
    }
  }
  return found;
}

// The column a request names: a header name, or a number from 1.
int RequestedColumn(const std::vector<std::string>& header,
                    const std::vector<std::string>& compared, const std::string& request,
                    const char* option) {
  int number = 0;
  const auto [end, error] =
      std::from_chars(request.data(), request.data() + request.size(), number);
  if (error == std::errc() && end == request.data() + request.size()) {
    if (number < 1 || number > static_cast<int>(header.size())) {
      throw FieldError(std::string(option) + " " + request + ": the header has " +
                       std::to_string(header.size()) + " columns (" + HeaderList(header) + ")");
    }
    return number - 1;
  }
  const std::vector<int> found = Matching(compared, {ComparedName(request)});
  if (found.size() != 1) {
    throw FieldError(std::string(option) + " " + request + ": " +
                     (found.empty() ? "no such column" : "more than one such column") + " (" +
                     HeaderList(header) + ")");
  }
  return found.front();
}

}  // namespace

std::string ComparedName(const std::string& name) {
  std::string_view text = name;
  // A byte-order mark before the first name.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && (text.back() == ')' || text.back() == ']')) {
    const std::size_t open = text.find_last_of(text.back() == ')' ? '(' : '[');
    if (open != std::string_view::npos && open > 0) text = text.substr(0, open);
  }
  std::string compared;
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    compared += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return compared;
}

CsvColumns FindCsvColumns(const std::vector<std::string>& header, const ColumnRequest& request,
                          HeightKind kind, bool heightNeeded) {
  std::vector<std::string> compared;
  for (const std::string& name : header) compared.push_back(ComparedName(name));

  // One column for a role, by its request or by the first list of names
  // that some column has.
  auto find = [&](const std::string& requested, const char* option, const char* role,
                  const std::vector<const Names*>& lists, bool needed) {
    if (!requested.empty()) return RequestedColumn(header, compared, requested, option);
    for (const Names* names : lists) {
      const std::vector<int> found = Matching(compared, *names);
      if (found.size() == 1) return found.front();
      if (found.size() > 1) {
        if (!needed) return -1;
        throw FieldError(std::string("more than one ") + role + " column: choose one with " +
                         option + " (" + HeaderList(header) + ")");
      }
    }
    if (!needed) return -1;
    throw FieldError(std::string("no ") + role + " column: name it with " + option + " (" +
                     HeaderList(header) + ")");
  };

  CsvColumns columns;
  columns.lat = find(request.lat, "--lat", "latitude", {&LatitudeNames}, true);
  columns.lon = find(request.lon, "--lon", "longitude", {&LongitudeNames}, true);
  std::vector<const Names*> heights;
  switch (kind) {
    case HeightKind::Ellipsoidal:
      heights = {&EllipsoidalNames, &PlainHeightNames};
      break;
    case HeightKind::Orthometric:
      heights = {&OrthometricNames, &PlainHeightNames};
      break;
    case HeightKind::Either:
      heights = {&EllipsoidalNames, &OrthometricNames, &PlainHeightNames};
      break;
  }
  const char* role = kind == HeightKind::Orthometric ? "orthometric height" : "height";
  columns.height = find(request.height, "--height", role, heights, heightNeeded);
  if (columns.lat == columns.lon) {
    throw FieldError("the latitude and the longitude are the same column (" + HeaderList(header) +
                     ")");
  }
  return columns;
}

}  // namespace quorvel
