/*
 * Checks how coordinate and height text turns into numbers, and how text that could mean two
 * things is turned away. Tables of literal inputs go through ReadCoordinate together with an axis:
 * two tables pair each text with the signed decimal degrees expected, and a third pairs it with
 * the exact FieldError message. The tables are best read together, because small changes of case,
 * spacing or marks move a text from one outcome to another. Plain number fields go through
 * ReadNumberField, which takes no axis and reports bad text with the same error type.
 */
#include "point_formats/coordinate_text.h"

#include <gtest/gtest.h>

#include <string>

#include "point_formats/field_error.h"

namespace quorvel {
namespace {

// One text that must be read. The axis belongs to the case because the same letter or size can be
// right for one axis and refused for the other: -360 passes as a longitude, while 91 fails as a
// latitude.
struct Accepted {
  const char* text;
  CoordinateAxis axis;
  // Signed result: south and west are negative, whether the text says so by a letter or by a
  // minus.
  double degrees;
};

// Every way of writing a coordinate the reader takes, with its value.
TEST(CoordinateText, DecimalDegreesAndDegreesMinutesSeconds) {
  // 46 + 0.5 + 0.0056944, about 46.5056944. The 60.0 matters: 30 / 60 in integers would give 0 and
  // lose the minutes.
  const double dms = 46 + 30 / 60.0 + 20.5 / 3600;
  // Literals are split after a byte escape because a hex escape takes in every hex digit that
  // follows it: written in one piece, the 30 after \xB0 would become part of the escape.
  const Accepted cases[] = {
      {"46.5", CoordinateAxis::Latitude, 46.5},
      {"-46.5", CoordinateAxis::Latitude, -46.5},
      {"+46.5", CoordinateAxis::Latitude, 46.5},
      {" 1e1 ", CoordinateAxis::Longitude, 10},
      {"46.5S", CoordinateAxis::Latitude, -46.5},
      {"46.5s", CoordinateAxis::Latitude, -46.5},  // a lone s after degrees: south
      {"N46.5", CoordinateAxis::Latitude, 46.5},
      {"W 15.25", CoordinateAxis::Longitude, -15.25},
      {"46\xC2\xB0"
       "30'20.5\"N",
       CoordinateAxis::Latitude, dms},
      {"46\xC2\xB0"
       "30\xE2\x80\xB2"
       "20.5\xE2\x80\xB3"
       "S",
       CoordinateAxis::Latitude, -dms},
      {"46\xC2\xB0"
       "30'20.5''",
       CoordinateAxis::Latitude, dms},
      {"46d30m20.5s", CoordinateAxis::Latitude, dms},
      {"46:30:20.5N", CoordinateAxis::Latitude, dms},
      {"46 30 20.5 N", CoordinateAxis::Latitude, dms},
      {"-46:30:20.5", CoordinateAxis::Latitude, -dms},
      {"15\xC2\xB0"
       "14.5'E",
       CoordinateAxis::Longitude, 15 + 14.5 / 60},
      {"15\xC2\xB0"
       "W",
       CoordinateAxis::Longitude, -15},
      {"0\xC2\xB0"
       "0'59.999\"",
       CoordinateAxis::Latitude, 59.999 / 3600},
      {"46 30 20.5s", CoordinateAxis::Latitude, dms},  // s after the seconds: seconds
      {"46d30m S", CoordinateAxis::Latitude, -46.5},
      {"46:30S", CoordinateAxis::Latitude, -46.5},
      {"90\xC2\xB0"
       "00'00\"N",
       CoordinateAxis::Latitude, 90},
      {"-360", CoordinateAxis::Longitude, -360},
      // Windows-1252 from an "ANSI" file: ° and º, a no-break space, Word's
      // curly quotes.
      {"46\xB0"
       "30\x92"
       "20.5\x94"
       "\xA0N",
       CoordinateAxis::Latitude, dms},
      {"46\xBA"
       "30'S",
       CoordinateAxis::Latitude, -46.5},
      {"46\xCB\x9A"
       "30\xE2\x80\x99"
       "20.5\xE2\x80\x9D\xC2\xA0N",
       CoordinateAxis::Latitude, dms},
      {"46\xC2\xB0"
       "30\xE2\x80\x99"
       "20.5\xE2\x80\x99\xE2\x80\x99",
       CoordinateAxis::Latitude, dms},
  };
  // No catch here, so a FieldError leaves the loop and fails the test without trying the later
  // rows.
  for (const Accepted& c : cases) {
    // Compares within four units in the last place, so the reader may add up degrees, minutes and
    // seconds in another order than the table does.
    EXPECT_DOUBLE_EQ(ReadCoordinate(c.text, c.axis), c.degrees) << c.text;
  }
}

// An s set apart after the seconds' number, where degrees or minutes carry
// their marks, is the seconds' mark, in either axis; a capital S there, or
// an s after a mark, is the south.
TEST(CoordinateText, AnSApartAfterMarkedSecondsMarksThem) {
  const double dms = 46 + 30 / 60.0 + 15.5 / 3600;
  // About 15.2418056, a longitude, so that the s is also tried where south could not be meant.
  const double lon = 15 + 14 / 60.0 + 30.5 / 3600;
  // One marked part is enough, as in "46d 30 15.5 s". Colons do not count as marks: "46:30:15.5 s"
  // comes out negative, the s being south.
  const Accepted cases[] = {
      {"46d30m15.5 s", CoordinateAxis::Latitude, dms},
      {"46\xC2\xB0"
       "30'15.5 s",
       CoordinateAxis::Latitude, dms},
      {"46 d 30 m 15.5 s", CoordinateAxis::Latitude, dms},
      {"46d 30m 15.5 s", CoordinateAxis::Latitude, dms},
      {"46d 30 15.5 s", CoordinateAxis::Latitude, dms},
      {"46d30m15.5 s N", CoordinateAxis::Latitude, dms},
      {"46d30m15.5 s S", CoordinateAxis::Latitude, -dms},
      {"15d14m30.5 s", CoordinateAxis::Longitude, lon},
      {"15\xC2\xB0"
       "14'30.5 s W",
       CoordinateAxis::Longitude, -lon},
      {"46\xC2\xB0"
       "30'15.5 S",
       CoordinateAxis::Latitude, -dms},
      {"46d30m15.5s S", CoordinateAxis::Latitude, -dms},
      {"46:30:15.5 s", CoordinateAxis::Latitude, -dms},
      {"46.5 s", CoordinateAxis::Latitude, -46.5},
  };
  for (const Accepted& c : cases) {
    try {
      // A refusal is caught for each row, so one rejected text is reported with its reason and the
      // remaining rows still run.
      EXPECT_DOUBLE_EQ(ReadCoordinate(c.text, c.axis), c.degrees) << c.text;
    } catch (const FieldError& error) {
      ADD_FAILURE() << c.text << ": " << error.what();
    }
  }
}

// One text that must be refused, with the whole message expected, not a part of it: rewording a
// message in the reader means changing it here too.
struct Refused {
  const char* text;
  CoordinateAxis axis;
  const char* why;
};

TEST(CoordinateText, RefusalsSayWhatWasWrong) {
  // Several rows sit right beside an accepted text. 90 degrees with 00.1 seconds is about
  // 90.0000278 and fails, while 00 seconds passes; "46 30 20S" fails, while "46 30 20.5s" is read
  // as seconds.
  const Refused cases[] = {
      {"", CoordinateAxis::Latitude, "no coordinate"},
      {"46\xC2\xB0"
       "61'",
       CoordinateAxis::Latitude, "minutes not under 60"},
      {"46:30:60", CoordinateAxis::Latitude, "seconds not under 60"},
      {"46.5\xC2\xB0"
       "30'",
       CoordinateAxis::Latitude, "only the last of degrees, minutes and seconds may have decimals"},
      {"46:30.5:20", CoordinateAxis::Latitude,
       "only the last of degrees, minutes and seconds may have decimals"},
      {"15E", CoordinateAxis::Latitude, "a hemisphere letter E in a latitude"},
      {"46N", CoordinateAxis::Longitude, "a hemisphere letter N in a longitude"},
      {"-46.5S", CoordinateAxis::Latitude, "a sign and a hemisphere letter together"},
      {"N46S", CoordinateAxis::Latitude, "two hemisphere letters"},
      {"46,5", CoordinateAxis::Latitude, "a comma in a number: the decimal mark is a point"},
      {"30'46\xC2\xB0", CoordinateAxis::Latitude,
       "the degrees are not marked as such: degrees, minutes and seconds in that order"},
      {"46:", CoordinateAxis::Latitude, "a number must follow \":\""},
      {"abc", CoordinateAxis::Latitude, "not a number, nor degrees, minutes and seconds"},
      {"nan", CoordinateAxis::Latitude, "not a finite number"},
      {"46\xC2\xB0"
       "30'20\"7",
       CoordinateAxis::Latitude, "unexpected \"7\""},
      {"91", CoordinateAxis::Latitude, "a latitude outside -90 to 90 degrees"},
      {"146 30", CoordinateAxis::Latitude, "a latitude outside -90 to 90 degrees"},
      {"90\xC2\xB0"
       "00'00.1\"N",
       CoordinateAxis::Latitude, "a latitude outside -90 to 90 degrees"},
      {"1e300", CoordinateAxis::Longitude, "a longitude outside -360 to 360 degrees"},
      {"46d30s", CoordinateAxis::Latitude,
       "\"s\" right after the minutes may mean seconds or south: write seconds after minutes "
       "(46d30m20s) and the south apart (46d30m S) or as a minus"},
      {"46 30 20S", CoordinateAxis::Latitude,
       "\"S\" right after the seconds may mean seconds or south: write seconds after minutes "
       "(46d30m20s) and the south apart (46d30m S) or as a minus"},
      {"46\xB0"
       "3x'",
       CoordinateAxis::Latitude, "unexpected \"x'\""},
      // Set apart with no degrees or minutes marked, or after the minutes,
      // an s may be either, in a longitude as in a latitude.
      {"46 30 15.5 s", CoordinateAxis::Latitude,
       "\"s\" after the seconds may mean seconds or south: mark the degrees and minutes "
       "(46d30m20.5 s) or write the south as S or a minus (46 30 20.5 S)"},
      {"15 14 30.5 s", CoordinateAxis::Longitude,
       "\"s\" after the seconds may mean seconds or south: mark the degrees and minutes "
       "(46d30m20.5 s) or write the south as S or a minus (46 30 20.5 S)"},
      {"46d 30 s", CoordinateAxis::Latitude,
       "\"s\" after the minutes may mean seconds or south: write seconds after minutes "
       "(46d30m20s) and the south apart (46d30m S) or as a minus"},
  };
  for (const Refused& c : cases) {
    try {
      ReadCoordinate(c.text, c.axis);
      // Reached only if nothing was thrown. It records the failure without stopping the loop, so
      // the other rows are still checked.
      ADD_FAILURE() << c.text << " was read";
    } catch (const FieldError& error) {
      EXPECT_EQ(std::string(error.what()), c.why) << c.text;
    }
  }
}

// Spaces around the number are accepted, but a decimal comma, a unit after the number, an empty
// field and an infinity are not.
TEST(CoordinateText, HeightsArePlainNumbersInTheCLocale) {
  EXPECT_DOUBLE_EQ(ReadNumberField(" 123.456 "), 123.456);
  EXPECT_DOUBLE_EQ(ReadNumberField("-1e3"), -1000);
  for (const char* bad : {"", "12,5", "12m", "inf"}) {
    // Only the error type is checked here, not its message; an exception of an unrelated type
    // would fail the check as well.
    EXPECT_THROW(ReadNumberField(bad), FieldError) << bad;
  }
}

}  // namespace
}  // namespace quorvel
