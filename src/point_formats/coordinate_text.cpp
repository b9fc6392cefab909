#include "point_formats/coordinate_text.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "number_text/coordinate_limits.h"
#include "point_formats/code_page_text.h"
#include "point_formats/field_error.h"

namespace quorvel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text as one number, or nothing.
std::optional<double> WholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct Hemisphere {
  char letter;
  int sign;
  CoordinateAxis axis;
};

std::optional<Hemisphere> HemisphereOf(char c) {
  switch (c) {
    case 'N':
    case 'n':
      return Hemisphere{'N', 1, CoordinateAxis::Latitude};
    case 'S':
    case 's':
      return Hemisphere{'S', -1, CoordinateAxis::Latitude};
    case 'E':
    case 'e':
      return Hemisphere{'E', 1, CoordinateAxis::Longitude};
    case 'W':
    case 'w':
      return Hemisphere{'W', -1, CoordinateAxis::Longitude};
    default:
      return std::nullopt;
  }
}

enum class Mark { None, Degrees, Minutes, Seconds, Colon };

// The mark of a component at the text's start and its length in bytes.
Mark MarkAt(std::string_view text, std::size_t& length) {
  struct Spelling {
    std::string_view text;
    Mark mark;
  };
  // Two apostrophes before one: '' marks seconds. Beside the signs of
  // degrees, minutes and seconds, the look-alikes word processors and
  // keyboards put in their place: ring above, ordinal indicator, curly
  // quotes.
  static constexpr Spelling spellings[] = {
      {"\xC2\xB0", Mark::Degrees},
      {"\xC2\xBA", Mark::Degrees},
      {"\xCB\x9A", Mark::Degrees},
      {"d", Mark::Degrees},
      {"''", Mark::Seconds},
      {"\xE2\x80\x99\xE2\x80\x99", Mark::Seconds},
      {"'", Mark::Minutes},
      {"\xE2\x80\xB2", Mark::Minutes},
      {"\xE2\x80\x99", Mark::Minutes},
      {"m", Mark::Minutes},
      {"\"", Mark::Seconds},
      {"\xE2\x80\xB3", Mark::Seconds},
      {"\xE2\x80\x9D", Mark::Seconds},
      {"s", Mark::Seconds},
      {":", Mark::Colon},
  };
  for (const Spelling& spelling : spellings) {
    if (text.starts_with(spelling.text)) {
      length = spelling.text.size();
      return spelling.mark;
    }
  }
  length = 0;
  return Mark::None;
}

const char* const ComponentNames[] = {"degrees", "minutes", "seconds"};

// What an s (or S) after the number of the component numbered count stands
// for: the seconds' mark or nothing (the south, read as a hemisphere letter
// after the numbers). After the only number, or among colons, it is the
// south. Right after the seconds' number, s marks them. Set apart, a capital
// S is the south, and an s marks the seconds where degrees or minutes carry
// marks (46d30m20.5 s, 46°30'20.5 s), as a surveyor who marks them would
// mark the seconds too. Anywhere else it might be either, and is not
// guessed.
Mark SecondsOrSouth(char s, bool attached, int count, bool marked, bool colons) {
  if (count == 0 || colons) return Mark::None;
  if (attached) {
    if (count == 2 && s == 's') return Mark::Seconds;
    throw FieldError(std::string("\"") + s + "\" right after the " + ComponentNames[count] +
                     " may mean seconds or south: write seconds after minutes "
                     "(46d30m20s) and the south apart (46d30m S) or as a minus");
  }
  if (s == 'S') return Mark::None;
  if (count == 2 && marked) return Mark::Seconds;
  if (count == 2) {
    throw FieldError(
        "\"s\" after the seconds may mean seconds or south: mark the degrees and minutes "
        "(46d30m20.5 s) or write the south as S or a minus (46 30 20.5 S)");
  }
  throw FieldError(
      "\"s\" after the minutes may mean seconds or south: write seconds after minutes "
      "(46d30m20s) and the south apart (46d30m S) or as a minus");
}

// Degrees, minutes and seconds with their marks, between an optional sign or
// hemisphere letter in front and an optional hemisphere letter behind.
double ReadSexagesimal(std::string_view text, CoordinateAxis axis) {
  std::size_t at = 0;
  auto skipBlanks = [&] {
    while (at < text.size() && IsBlank(text[at])) ++at;
  };
  int sign = 1;
  bool signGiven = false;
  if (text[at] == '-' || text[at] == '+') {
    sign = text[at] == '-' ? -1 : 1;
    signGiven = true;
    ++at;
    skipBlanks();
  }
  std::optional<Hemisphere> hemisphere;
  if (at < text.size() && !IsDigit(text[at])) {
    hemisphere = HemisphereOf(text[at]);
    if (hemisphere) {
      ++at;
      skipBlanks();
    }
  }

  double parts[3] = {0, 0, 0};
  bool decimals[3] = {false, false, false};
  int count = 0;
  bool colons = false;
  bool marked = false;  // a degree or minute mark so far
  while (count < 3 && at < text.size() && (IsDigit(text[at]) || text[at] == '.')) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at < text.size() && text[at] == '.') {
      decimals[count] = true;
      ++at;
      while (at < text.size() && IsDigit(text[at])) ++at;
    }
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + at, parts[count],
                                              std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + at) throw FieldError("not a number");
    const bool attached = at < text.size() && (text[at] == 's' || text[at] == 'S');
    skipBlanks();
    std::size_t length = 0;
    Mark mark = at < text.size() ? MarkAt(text.substr(at), length) : Mark::None;
    if (at < text.size() && (text[at] == 's' || text[at] == 'S')) {
      mark = SecondsOrSouth(text[at], attached, count, marked, colons);
      if (mark == Mark::None) length = 0;
    }
    colons = colons || mark == Mark::Colon;
    marked = marked || mark == Mark::Degrees || mark == Mark::Minutes;
    if (mark != Mark::None && mark != Mark::Colon &&
        static_cast<int>(mark) - static_cast<int>(Mark::Degrees) != count) {
      throw FieldError(std::string("the ") + ComponentNames[count] +
                       " are not marked as such: degrees, minutes and seconds in that order");
    }
    at += length;
    ++count;
    skipBlanks();
    if (mark == Mark::Colon && (at == text.size() || !IsDigit(text[at]))) {
      throw FieldError("a number must follow \":\"");
    }
  }
  if (count == 0) throw FieldError("not a number, nor degrees, minutes and seconds");
  if (at < text.size()) {
    const std::optional<Hemisphere> behind = HemisphereOf(text[at]);
    if (behind) {
      if (hemisphere) throw FieldError("two hemisphere letters");
      hemisphere = behind;
      ++at;
      skipBlanks();
    }
  }
  if (at < text.size()) {
    if (text[at] == ',') throw FieldError("a comma in a number: the decimal mark is a point");
    throw FieldError("unexpected \"" + std::string(text.substr(at)) + "\"");
  }
  for (int i = 0; i + 1 < count; ++i) {
    if (decimals[i])
      throw FieldError("only the last of degrees, minutes and seconds may have decimals");
  }
  if (count >= 2 && parts[1] >= 60) throw FieldError("minutes not under 60");
  if (count == 3 && parts[2] >= 60) throw FieldError("seconds not under 60");
  if (hemisphere) {
    if (hemisphere->axis != axis) {
      throw FieldError(std::string("a hemisphere letter ") + hemisphere->letter + " in a " +
                       (axis == CoordinateAxis::Latitude ? "latitude" : "longitude"));
    }
    if (signGiven) throw FieldError("a sign and a hemisphere letter together");
    sign = hemisphere->sign;
  }
  return sign * (parts[0] + parts[1] / 60 + parts[2] / 3600);
}

}  // namespace

std::string_view TrimmedField(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

// A coordinate's text as UTF-8 (from Windows-1252 where it is not UTF-8),
// its no-break spaces plain ones.
std::string PlainCoordinateText(std::string_view text) {
  std::string storage;
  std::string plain(AsUtf8(text, storage));
  for (const std::string_view space : {"\xC2\xA0", "\xE2\x80\xAF"}) {
    for (std::size_t at = plain.find(space); at != std::string::npos; at = plain.find(space, at)) {
      plain.replace(at, space.size(), " ");
    }
  }
  return plain;
}

// A value beyond the axis's range is a mistyped coordinate, not a point
// outside the grid. Longitudes may wrap once, as 0 to 360 grids have them.
inline double WithinRange(double degrees, CoordinateAxis axis) {
  if (axis == CoordinateAxis::Latitude ? LatitudeBeyond(degrees) : LongitudeBeyond(degrees)) {
    throw FieldError(axis == CoordinateAxis::Latitude ? LatitudeBeyondWords : LongitudeBeyondWords);
  }
  return degrees;
}

}  // namespace

double ReadCoordinate(std::string_view text, CoordinateAxis axis, bool* decimal) {
  text = TrimmedField(text);
  if (text.empty()) throw FieldError("no coordinate");
  // Decimal degrees, the common case, first.
  std::optional<double> value = WholeNumber(text);
  if (decimal != nullptr) *decimal = value.has_value();
  if (value) {
    if (!std::isfinite(*value)) throw FieldError("not a finite number");
    return WithinRange(*value, axis);
  }
  const std::string plain = PlainCoordinateText(text);
  const std::string_view trimmed = TrimmedField(plain);
  if (trimmed.empty()) throw FieldError("no coordinate");
  return WithinRange(ReadSexagesimal(trimmed, axis), axis);
}

double ReadNumberField(std::string_view text) {
  text = TrimmedField(text);
  if (text.empty()) throw FieldError("no number");
  const std::optional<double> value = WholeNumber(text);
  if (!value) {
    if (text.find(',') != std::string_view::npos) {
      throw FieldError("a comma in a number: the decimal mark is a point");
    }
    throw FieldError("not a number");
  }
  if (!std::isfinite(*value)) throw FieldError("not a finite number");
  return *value;
}

}  // namespace quorvel
