#pragma once

#include <string_view>

namespace quorvel {

enum class CoordinateAxis { Latitude, Longitude };

// A coordinate as surveyors write it, in decimal degrees ("-46.5", "46.5S",
// "N46.5") or in degrees, minutes and seconds ("46°30'20.5\"N", "46d30m20.5s",
// "46:30:20.5N", "46 30 20.5 N"; ′ ″ '' ˚ º and curly quotes too). A
// hemisphere letter, before or after, gives the sign and must fit the axis.
// An s after the seconds' number marks them, right after it or set apart
// where degrees or minutes carry marks ("46d30m20.5 s"); after the only
// number, among colons, or set apart as a capital, S is the south; anywhere
// else an s may mean seconds or south and is refused, saying how to write
// either. Minutes and seconds are under 60, only the last component has
// decimals, a latitude lies within ±90° and a longitude within ±360°. A
// text that is not UTF-8 is read as Windows-1252; no-break spaces are
// spaces. Numbers are read in the C locale's syntax whatever the user's
// locale. Raises FieldError with what was wrong.
// decimal, when given, tells whether the text was one plain number (which
// then reads back as the same value).
double ReadCoordinate(std::string_view text, CoordinateAxis axis, bool* decimal = nullptr);

// A field without the spaces and tabs around it.
std::string_view TrimmedField(std::string_view text);

// A plain number in the C locale's syntax (a height): "123.456", "-1e3".
// Raises FieldError with what was wrong.
double ReadNumberField(std::string_view text);

}  // namespace quorvel
