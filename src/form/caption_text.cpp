/*
 * Works out what the form's labels show: captions without their accelerator marks, the width a
 * file name may take, and a coordinate in both sexagesimal and decimal degrees. The functions
 * share no state.
 */
#include "form/caption_text.h"

#include <cmath>
#include <cstdio>

namespace quorvel {

std::string DisplayedCaption(std::string_view caption) {
  std::string shown;
  shown.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Skips the mark and takes the next character as it is, so "A&&B" gives "A&B"; an ampersand at
    // the very end is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

int CaptionRoom(CaptionRole label) {
  constexpr int Gap = 8;
  switch (label) {
    case CaptionRole::GridFileName:
      return 472 - 184 - Gap;  // to the western longitude (Label3)
    case CaptionRole::PointFileName:
    case CaptionRole::ResultFileName:
      return 923 - 592 - Gap;  // to the client area's right edge
    default:
      return 0;
  }
}

std::string ResolvedCoordinateText(double degrees, bool latitude) {
  if (!std::isfinite(degrees)) return "";
  // Rounded once, before splitting, so that carries reach the degrees: 10.9999999 becomes 3960000
  // hundredths, shown as 11° 00′ 00″ and never as 60 seconds.
  const long long hundredths = std::llround(std::fabs(degrees) * 360000.0);
  const long long d = hundredths / 360000, m = hundredths / 6000 % 60, cs = hundredths % 6000;
  const char* hemisphere = latitude ? (degrees < 0 ? "S" : "N") : (degrees < 0 ? "W" : "E");
  char seconds[16];
  if (cs % 100 == 0) {
    std::snprintf(seconds, sizeof seconds, "%02lld", cs / 100);
  } else {
    std::snprintf(seconds, sizeof seconds, "%02lld.%02lld", cs / 100, cs % 100);
  }
  char decimal[48];
  std::snprintf(decimal, sizeof decimal, "%.5f", std::fabs(degrees));
  // The minus of the decimal degrees is the typographic one, as the
  // hemisphere letter is the sign that counts.
  const bool negative =
      degrees < 0 && std::string_view(decimal).find_first_not_of("0.") != std::string_view::npos;
  // A value that prints as 0.00000 gets no minus, though its hemisphere letter still follows the
  // sign: -0.000001 shows S with 0.00000.
  char text[128];
  std::snprintf(text, sizeof text, "= %lld\u00B0 %02lld\u2032 %s\u2033 %s (%s%s\u00B0)", d, m,
                seconds, hemisphere, negative ? "\u2212" : "", decimal);
  return text;
}

}  // namespace quorvel
