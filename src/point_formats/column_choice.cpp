/*
 * Turns a CSV header into column positions. FindCsvColumns brings the names into one form with
 * ComparedName, gathers the columns that fit a role, and settles each role by the user's request
 * or else by a single match. Heights are first sorted by kind, so that a conversion refuses a
 * column of the kind it would produce and takes one of unstated kind only on request. Failures are
 * thrown as FieldError, and the columns returned differ from one another.
 */
#include "point_formats/column_choice.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "point_formats/code_page_text.h"
#include "point_formats/field_error.h"

namespace quorvel {

namespace {

using Names = std::vector<std::string_view>;

// The lists are searched for what ComparedName returns, so their entries must be lowercase and
// without spaces; one with a capital would never match.
const Names LatitudeNames = {"lat", "latitude", "phi"};
const Names LongitudeNames = {"lon", "long", "longitude", "lambda", "lng"};
// Names that say which height a column holds (besides h and H, told apart
// by their case, and names beginning with "ellipsoid" or "orthometric"),
// then names that do not, which a conversion never guesses.
const Names EllipsoidalNames = {
    "h_ell",          "hell", "ellh", "ellheight", "heightell", "hae", "heightellipsoidal",
    "heightellipsoid"};
const Names OrthometricNames = {"heightorthometric", "h_msl", "hmsl",   "mslheight",
                                "heightmsl",         "msl",   "h_orth", "horth"};
const Names PlainHeightNames = {"height", "elevation", "elev", "alt", "altitude", "z"};

enum class NameKind { Other, Ellipsoidal, Orthometric, PlainHeight };

// What a header name says its column holds, by its compared name and its
// case-kept one.
NameKind HeightNameKind(const std::string& name) {
  const std::string compared = ComparedName(name);
  const std::string cased = ComparedName(name, /*keepCase=*/true);
  auto among = [&](const Names& names) {
    return std::find(names.begin(), names.end(), compared) != names.end();
  };
  // "Ellipsoidal height [m]" compares as "ellipsoidalheight" and is known by its beginning. "h
  // (m)" is known by its case-kept form "h"; the lowercase form would not tell it from "H (m)".
  if (cased == "h" || compared.starts_with("ellipsoid") || among(EllipsoidalNames)) {
    return NameKind::Ellipsoidal;
  }
  if (cased == "H" || compared.starts_with("orthometric") || among(OrthometricNames)) {
    return NameKind::Orthometric;
  }
  return among(PlainHeightNames) ? NameKind::PlainHeight : NameKind::Other;
}

// Meant for the two stated kinds only: any kind but Ellipsoidal reads as orthometric.
const char* KindWords(NameKind kind) {
  return kind == NameKind::Ellipsoidal ? "ellipsoidal heights" : "orthometric heights";
}

std::string HeaderList(const std::vector<std::string>& header) {
  std::string list;
  for (const std::string& name : header) {
    if (!list.empty()) list += ", ";
    // A name from a Windows-1252 file as it looks.
    std::string storage;
    list += '"' + std::string(AsUtf8(name, storage)) + '"';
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
  // The digits must fill the whole request: "2nd" goes on to the names, as does a number too large
  // for an int. Digits win over names, so a request of "3" means the third column even where
  // another column is titled "3".
  if (error == std::errc() && end == request.data() + request.size()) {
    if (number < 1 || number > static_cast<int>(header.size())) {
      throw FieldError(std::string(option) + " " + request + ": the header has " +
                       std::to_string(header.size()) + " columns (" + HeaderList(header) + ")");
    }
    return number - 1;
  }
  // A name as written first (h and H are different heights), then as the
  // names are compared.
  std::vector<int> found;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (ComparedName(header[i], true) == ComparedName(request, true)) {
      found.push_back(static_cast<int>(i));
    }
  }
  // With columns "h" and "H", the request "H" has found its one column above. "LAT" for a column
  // "Lat" has found none and is matched here without case. Names equal with their case are equal
  // without it too, so several exact matches stay ambiguous.
  if (found.size() != 1) found = Matching(compared, {ComparedName(request)});
  if (found.size() != 1) {
    throw FieldError(std::string(option) + " " + request + ": " +
                     (found.empty() ? "no such column" : "more than one such column") + " (" +
                     HeaderList(header) + ")");
  }
  return found.front();
}

}  // namespace

// Spaces at the end go before the bracket test, which looks at the last character: "Lat (deg) "
// becomes "lat". Header names and requests both pass through here, so a change applies to both
// sides of the comparison.
std::string ComparedName(const std::string& name, bool keepCase) {
  std::string_view text = name;
  // A byte-order mark before the first name.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && (text.back() == ')' || text.back() == ']')) {
    // Cuts only the last bracket: "alt (msl) (m)" becomes "alt(msl)". With open > 0, a name that
    // is nothing but "(m)" is kept rather than emptied.
    const std::size_t open = text.find_last_of(text.back() == ')' ? '(' : '[');
    if (open != std::string_view::npos && open > 0) text = text.substr(0, open);
  }
  std::string compared;
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    // Only A to Z are lowered, whatever the locale; bytes of other letters stay as they are.
    compared += !keepCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return compared;
}

CsvColumns FindCsvColumns(const std::vector<std::string>& header, const ColumnRequest& request,
                          HeightKind kind, bool heightNeeded) {
  // compared and, further down, kinds run parallel to header: one index serves all three.
  std::vector<std::string> compared;
  for (const std::string& name : header) compared.push_back(ComparedName(name));

  // One column for a role, by its request or by the names that some column
  // has.
  auto find = [&](const std::string& requested, const char* option, const char* role,
                  const std::vector<int>& found, bool needed, const std::string& hint) {
    // The request comes first: it settles a role for which several names match, and a wrong one
    // throws even where the column is not needed.
    if (!requested.empty()) return RequestedColumn(header, compared, requested, option);
    if (found.size() == 1) return found.front();
    if (!needed) return -1;
    throw FieldError((found.empty()
                          ? std::string("no ") + role + " column: name it with "
                          : std::string("more than one ") + role + " column: choose one with ") +
                     option + hint + " (" + HeaderList(header) + ")");
  };

  CsvColumns columns;
  columns.lat = find(request.lat, "--lat", "latitude", Matching(compared, LatitudeNames), true, "");
  columns.lon =
      find(request.lon, "--lon", "longitude", Matching(compared, LongitudeNames), true, "");
  std::vector<NameKind> kinds;
  for (const std::string& name : header) kinds.push_back(HeightNameKind(name));
  auto ofKind = [&](NameKind wanted) {
    std::vector<int> found;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == wanted) found.push_back(static_cast<int>(i));
    }
    return found;
  };
  if (kind == HeightKind::Either) {
    // No conversion: any one height column is carried along.
    for (const NameKind names :
         {NameKind::Ellipsoidal, NameKind::Orthometric, NameKind::PlainHeight}) {
      // A requested height is found in the first round whatever its kind, since find looks at the
      // request before the names.
      columns.height = find(request.height, "--height", "height", ofKind(names), false, "");
      // A kind with several columns also ends the search: for "h", "hae" and "elev" the height
      // stays -1 instead of falling to "elev".
      if (columns.height >= 0 || !ofKind(names).empty()) break;
    }
  } else {
    const NameKind from =
        kind == HeightKind::Ellipsoidal ? NameKind::Ellipsoidal : NameKind::Orthometric;
    const NameKind to =
        kind == HeightKind::Ellipsoidal ? NameKind::Orthometric : NameKind::Ellipsoidal;
    // Names that tell no kind are named by the user, never guessed.
    std::string hint;
    for (const int i : ofKind(NameKind::PlainHeight)) {
      hint += (hint.empty() ? " (" : ", ") + std::string("\"") + header[i] + '"';
    }
    // Closes the bracket the first name opened. A lone "z" makes the error end in: name it with
    // --height ("z" does not say which height it holds), followed by the header.
    if (!hint.empty()) hint += " does not say which height it holds)";
    const char* role =
        kind == HeightKind::Ellipsoidal ? "ellipsoidal height" : "orthometric height";
    columns.height = find(request.height, "--height", role, ofKind(from), heightNeeded, hint);
    // Only a request can lead here, as ofKind(from) holds no column of the other kind. A requested
    // column whose name states no kind passes on the user's word.
    if (columns.height >= 0 && kinds[static_cast<std::size_t>(columns.height)] == to) {
      throw FieldError("column \"" + header[static_cast<std::size_t>(columns.height)] +
                       "\" holds " + KindWords(to) + " already: the conversion reads " +
                       KindWords(from));
    }
  }
  // The latitude and longitude lists share no name, so only a request can make the two meet.
  if (columns.lat == columns.lon) {
    throw FieldError("the latitude and the longitude are the same column (" + HeaderList(header) +
                     ")");
  }
  // A height of -1, for none, is no clash and passes.
  if (columns.height >= 0 && (columns.height == columns.lat || columns.height == columns.lon)) {
    throw FieldError(std::string("the height and the ") +
                     (columns.height == columns.lat ? "latitude" : "longitude") +
                     " are the same column (" + HeaderList(header) + ")");
  }
  return columns;
}

}  // namespace quorvel
