#include "point_formats/coordinate_text.h"

#include <charconv>
#include <cmath>
#include <optional>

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
  // Two apostrophes before one: '' marks seconds.
  static constexpr Spelling spellings[] = {
      {"\xC2\xB0", Mark::Degrees}, {"\xC2\xBA", Mark::Degrees}, {"d", Mark::Degrees},
      {"''", Mark::Seconds},       {"'", Mark::Minutes},        {"\xE2\x80\xB2", Mark::Minutes},
      {"m", Mark::Minutes},        {"\"", Mark::Seconds},       {"\xE2\x80\xB3", Mark::Seconds},
      {"s", Mark::Seconds},        {":", Mark::Colon},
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
    skipBlanks();
    std::size_t length = 0;
    Mark mark = at < text.size() ? MarkAt(text.substr(at), length) : Mark::None;
    // A lone s after the degrees is the southern hemisphere, not seconds.
    if (mark == Mark::Seconds && text[at] == 's' && count != 2) mark = Mark::None, length = 0;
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

double ReadCoordinate(std::string_view text, CoordinateAxis axis, bool* decimal) {
  text = TrimmedField(text);
  if (text.empty()) throw FieldError("no coordinate");
  // Decimal degrees, the common case, first.
  const std::optional<double> value = WholeNumber(text);
  if (decimal != nullptr) *decimal = value.has_value();
  if (value) {
    if (!std::isfinite(*value)) throw FieldError("not a finite number");
    return *value;
  }
  return ReadSexagesimal(text, axis);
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
