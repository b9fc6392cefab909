/*
 * Writes positions and grid values as text for the status line and the keyboard boxes. Angles go
 * through Split, which rounds once to whole hundredths of a second before dividing, so the text
 * never shows 60 seconds or 60 minutes.
 */
#include "map/map_text.h"

#include <cmath>
#include <cstdio>

#include "number_text/float_failure.h"
#include "number_text/format_fixed.h"

namespace quorvel {

namespace {

struct Parts {
  const char* sign;
  long degrees, minutes, hundredths;  // hundredths of a second
};

// 12.5 becomes 4500000 hundredths: 12 degrees, 750 % 60 = 30 minutes, 0 left. The sign is kept
// apart because -0.25 has 0 degrees, which could not carry it; an angle that rounds to zero gets
// none.
Parts Split(double angle) {
  const long total = std::lround(std::fabs(angle) * 360000.0);
  return {angle < 0 && total != 0 ? "-" : "", total / 360000, total / 6000 % 60, total % 6000};
}

std::string Trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string DegreesMinutesSecondsText(double degrees) {
  const Parts p = Split(degrees);
  char text[64];
  std::snprintf(text, sizeof text, "%s%ld\u00B0 %02ld' %02ld.%02ld\"", p.sign, p.degrees, p.minutes,
                p.hundredths / 100, p.hundredths % 100);
  return text;
}

std::string HoverText(const ProgramState& state, double lat, double lon) {
  // Written so that a NaN latitude ends here as well.
  if (!(std::fabs(lat) <= 90)) return "";  // beyond a pole: nothing to tell
  // Each value held together by no-break spaces: a narrow window breaks the
  // line between values, never inside one.
  auto whole = [](std::string text) {
    // The search can resume at the same place, since the replacement holds no plain space to find
    // again.
    for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at)) {
      text.replace(at, 1, "\u00A0");
    }
    return text;
  };
  char position[200];
  // The three plain spaces are where the line may break.
  std::snprintf(position, sizeof position, "lat\u00A0%.6f\u00A0(%s)   lon\u00A0%.6f\u00A0(%s)", lat,
                whole(DegreesMinutesSecondsText(lat)).c_str(), lon,
                whole(DegreesMinutesSecondsText(lon)).c_str());
  if (!state.Grid.Valid) return position;
  std::string value;
  try {
    const GridValue v = state.Grid.Loaded.ValueAt(static_cast<float>(lat), static_cast<float>(lon),
                                                  state.Grid.Method);
    value = v.kind == GridValue::Kind::Outside  ? "outside the grid"
            : v.kind == GridValue::Kind::NoData ? "no data at point"
                                                : "value " + Trimmed(FormatFixed(v.value, 10, 3));
  } catch (const FloatFailure& failure) {
    // A failed lookup still shows the position, with the failure's text in place of a value.
    value = failure.what();
  }
  return std::string(position) + "   " + value;
}

// Latitude and longitude alternate, degrees first, then minutes, then seconds. Each part carries
// the sign, so -0.25 gives "-0", "-15" and "-0.00".
std::array<std::string, 6> KeyboardTexts(double lat, double lon) {
  const Parts a = Split(lat), o = Split(lon);
  auto whole = [](const char* sign, long v) { return sign + std::to_string(v); };
  auto seconds = [](const char* sign, long hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld.%02ld", sign, hundredths / 100, hundredths % 100);
    return std::string(text);
  };
  return {whole(a.sign, a.degrees), whole(o.sign, o.degrees),      whole(a.sign, a.minutes),
          whole(o.sign, o.minutes), seconds(a.sign, a.hundredths), seconds(o.sign, o.hundredths)};
}

}  // namespace quorvel
