/*
 * Checks the way from a changed degree, minute or second box to the caption with the grid value:
 * the text is converted to a part, the parts of one coordinate are summed, and the value is looked
 * up once a grid is selected and both coordinates are valid. Form and state persist between
 * changes within a test, so the order of changes matters and later expectations rest on earlier
 * ones. The failure tests look at which fields were already written when an error stopped the
 * handler. The resolved-point captions are driven through FormController, and the reading of a
 * box's text is checked without a form.
 */
#include "form/keyboard_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "form/form_controller.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

using testing::ExampleGrid;
using testing::ProgramFixture;

// As many blanks as "point outside grid" has characters; finding them shows that no value has
// replaced the initial caption.
const std::string StartupValue(18, ' ');

class KeyboardEntryTest : public ProgramFixture {
 protected:
  // Changes one box's text and runs its handler; false when an error box was
  // shown.
  bool Type(BoxRole edit, const std::string& text) {
    // The handler receives no text, only state and form, so the box must hold the new text before
    // the dispatch.
    form.SetEditText(edit, text);
    return Dispatch(BoxChangeHandler(edit), *state, form);
  }
  std::string Shown() const { return form.Caption(CaptionRole::KeyboardValue); }
};

TEST_F(KeyboardEntryTest, FactorsAreTheNearestExtendedValues) {
  // Minutes and seconds go straight into the state. Changing the degrees box then has to add the
  // stored parts, giving 0 + 1/60 + 1/3600.
  state->Keyboard.LatMin = 1;
  state->Keyboard.LatSec = 1;
  form.SetEditText(BoxRole::LatDegrees, "0");
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "0"));
  // The sum is formed in extended precision and rounded to double once, at the end; rounding each
  // quotient first could give a different last bit.
  EXPECT_EQ(state->Keyboard.KeyLat, static_cast<double>(1.0L / 60 + 1.0L / 3600));
  // The literals spell out 64-bit significands. The digits of 1/60 repeat as 8 without end, so the
  // sixteenth is rounded up to 9.
  EXPECT_EQ(0x8888888888888889p-69L, 1.0L / 60);
  EXPECT_EQ(0x91A2B3C4D5E6F809p-75L, 1.0L / 3600);
}

// The worked example, one change at a time.
TEST_F(KeyboardEntryTest, WorkedExample) {
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  const struct {
    BoxRole edit;
    const char* text;
    // The part is stored even when the text does not convert. "4.5x" stores 45 and leaves KeyLat
    // at 50.25; when the seconds then convert, the stored 45 enters the sum: 50 + 45/60 = 50.75.
    double part;
    double keyLat, keyLon;
    // Each flag follows the latest change to its own coordinate, whichever of the three boxes it
    // was in.
    bool latValid, lonValid;
    // While either flag is false the caption keeps its previous text, so "x" leaves 6.000
    // standing.
    std::string shown;
  } rows[] = {
      {BoxRole::LatDegrees, "50", 50, 50, 0, true, false, StartupValue},
      {BoxRole::LonDegrees, "10", 10, 50, 10, true, true, "     7.000"},
      {BoxRole::LatMinutes, "15", 15, 50.25, 10, true, true, "     5.500"},
      {BoxRole::LonMinutes, "30", 30, 50.25, 10.5, true, true, "     6.000"},
      {BoxRole::LonSeconds, "x", 0, 50.25, 10.5, true, false, "     6.000"},
      {BoxRole::LonSeconds, "", 0, 50.25, 10.5, true, true, "     6.000"},
      {BoxRole::LatMinutes, "4.5x", 45, 50.25, 10.5, false, true, "     6.000"},
      {BoxRole::LatSeconds, "0", 0, 50.75, 10.5, true, true, "     3.000"},
      {BoxRole::LonDegrees, "13", 13, 50.75, 13.5, true, true, "point outside grid"},
      {BoxRole::LonDegrees, "  ", 0, 50.75, 13.5, true, false, "point outside grid"},
  };
  // In the order of BoxRole.
  double KeyboardValues::*parts[] = {&KeyboardValues::LatDeg, &KeyboardValues::LonDeg,
                                     &KeyboardValues::LatMin, &KeyboardValues::LonMin,
                                     &KeyboardValues::LatSec, &KeyboardValues::LonSec};
  int number = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(++number);
    ASSERT_TRUE(Type(row.edit, row.text));
    EXPECT_EQ(state->Keyboard.*parts[static_cast<int>(row.edit)], row.part);
    EXPECT_EQ(state->Keyboard.KeyLat, row.keyLat);
    EXPECT_EQ(state->Keyboard.KeyLon, row.keyLon);
    EXPECT_EQ(state->Keyboard.LatValid, row.latValid);
    EXPECT_EQ(state->Keyboard.LonValid, row.lonValid);
    EXPECT_EQ(Shown(), row.shown);
  }
  // The text kept for a coordinate is that of its last changed box, converted or not: the blank
  // longitude degrees and the latitude seconds.
  EXPECT_EQ(state->Keyboard.LonText, "  ");
  EXPECT_EQ(state->Keyboard.LatText, "0");
}

TEST_F(KeyboardEntryTest, ConversionsAndTheBlankRule) {
  const struct {
    const char* text;
    double part;
    // An empty text and a single space count as 0, but two spaces fail. Text left over after a
    // number, as in "5 " or "4,5", also fails, though the part keeps what was read.
    bool converted;
  } cases[] = {
      {"", 0, true},     {" ", 0, true},
      {"\t5", 0, true},  {"  ", 0, false},
      {"5 ", 5, false},  {" 5", 5, true},
      {"-", 0, false},   {"+", 0, false},
      {"1e", 1, false},  {",", 0, false},
      {".", 0, true},    {"12.", 12, true},
      {"4,5", 4, false}, {"1e5200", HUGE_VAL, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(Type(BoxRole::LatMinutes, c.text));
    EXPECT_EQ(state->Keyboard.LatMin, c.part);
    EXPECT_EQ(state->Keyboard.LatValid, c.converted);
  }
}

TEST_F(KeyboardEntryTest, PartsEnterWithTheirOwnSigns) {
  const struct {
    const char *deg, *min, *sec;
    // The sum is plain addition with no limit on minutes: -45 + 30/60 = -44.5, and 0 + 75/60 =
    // 1.25.
    double coordinate;
  } cases[] = {{"-45", "30", "", -44.5},
               {"-45", "-30", "0", -45.5},
               {"45", "30", "36", 45.51},
               {"0", "75", "", 1.25},
               {"45.5", "", "", 45.5}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Type(BoxRole::LonDegrees, c.deg));
    ASSERT_TRUE(Type(BoxRole::LonMinutes, c.min));
    ASSERT_TRUE(Type(BoxRole::LonSeconds, c.sec));
    EXPECT_EQ(state->Keyboard.KeyLon, c.coordinate) << c.deg << " " << c.min << " " << c.sec;
  }
  EXPECT_EQ(static_cast<float>(state->Keyboard.KeyLon), 45.5f);
}

// Beside the boxes, each coordinate as they resolve it, with every change:
// a user who types -45 30 sees that each part keeps its own sign.
TEST_F(KeyboardEntryTest, TheResolvedPointIsShownBesideTheBoxes) {
  FormController controller(*state, form);
  auto type = [&](BoxRole box, const char* text) {
    form.SetEditText(box, text);
    controller.BoxChanged(box);
  };
  const struct {
    // The hemisphere comes from the sign of the sum, not of the degrees: "-0" with 7 minutes 40
    // seconds is +0.12778, hence N. Whole seconds are shown without decimals, others with two.
    const char *deg, *min, *sec, *shown;
  } cases[] = {
      {"-45", "30", "", "= 44\u00B0 30\u2032 00\u2033 S (\u221244.50000\u00B0)"},
      {"-0", "7", "40", "= 0\u00B0 07\u2032 40\u2033 N (0.12778\u00B0)"},
      {"46", "30", "20.5", "= 46\u00B0 30\u2032 20.50\u2033 N (46.50569\u00B0)"},
      {"x", "", "", ""},
  };
  for (const auto& c : cases) {
    type(BoxRole::LatMinutes, c.min);
    type(BoxRole::LatSeconds, c.sec);
    // Degrees go last so that "x" is the latest change when the caption is read; a blank minutes
    // box typed after it would convert and make the latitude valid again.
    type(BoxRole::LatDegrees, c.deg);
    EXPECT_EQ(form.Caption(CaptionRole::ResolvedLatitude), c.shown) << c.deg << " " << c.min;
  }
  EXPECT_EQ(form.Caption(CaptionRole::ResolvedLongitude), "");  // not typed yet
  type(BoxRole::LonDegrees, "-15");
  // The sum is about -15.0000011, which both forms of the caption round to an even 15 degrees.
  type(BoxRole::LonSeconds, "-0.004");
  EXPECT_EQ(form.Caption(CaptionRole::ResolvedLongitude),
            "= 15\u00B0 00\u2032 00\u2033 W (\u221215.00000\u00B0)");
}

TEST_F(KeyboardEntryTest, NothingIsShownWithoutAGridOrBothCoordinates) {
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "50"));
  ASSERT_TRUE(Type(BoxRole::LonDegrees, "10"));
  EXPECT_TRUE(state->Keyboard.LatValid && state->Keyboard.LonValid);
  EXPECT_EQ(Shown(), StartupValue);
  // An empty log is stricter than the blank caption: it also rules out blanks having been written
  // again.
  EXPECT_TRUE(form.CaptionLog().empty());
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  // Cleared by hand while KeyLon stays 10. A latitude change does not restore this flag;
  // converting a longitude box does, and the lookup at 50.5, 10 then gives 4.
  state->Keyboard.LonValid = false;
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "50.5"));
  EXPECT_EQ(Shown(), StartupValue);
  ASSERT_TRUE(Type(BoxRole::LonMinutes, "0"));
  EXPECT_EQ(Shown(), "     4.000");
}

TEST_F(KeyboardEntryTest, ValuesAroundTheOutsideLimit) {
  ASSERT_TRUE(SelectGridText("0 1 0 1 1 1\r\n-8e9 12.3456\r\n1234567.891 -8.1e9\r\n"));
  const struct {
    // The first value row is the northern one, latitude 1. The node holding -8e9 is shown, while
    // the one holding -8.1e9 reads as outside although the point is within the bounds. 1234567.891
    // becomes 1234567.875 because floats of that size are 0.125 apart.
    const char *lat, *lon, *shown;
  } cases[] = {{"1", "0", "-8000000000.000"},
               {"1", "1", "    12.346"},
               {"0", "0", "1234567.875"},
               {"0", "1", "point outside grid"},
               {"2", "1", "point outside grid"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Type(BoxRole::LatDegrees, c.lat));
    ASSERT_TRUE(Type(BoxRole::LonDegrees, c.lon));
    EXPECT_EQ(Shown(), c.shown) << c.lat << " " << c.lon;
  }
}

TEST_F(KeyboardEntryTest, FloatingPointFailuresAtTheirSteps) {
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "50.25"));
  ASSERT_TRUE(Type(BoxRole::LonDegrees, "10.5"));
  // Step 2: a number beyond the range of a double.
  EXPECT_FALSE(Type(BoxRole::LatMinutes, "1e400"));
  EXPECT_EQ(LastError(), "Floating point overflow.");
  // 1e400 fits an extended value but not a double, so storing it fails and the old part stays.
  // 1e5200 exceeds even the extended range and is taken as infinity, without an error.
  EXPECT_EQ(state->Keyboard.LatMin, 0);
  EXPECT_EQ(state->Keyboard.KeyLat, 50.25);
  EXPECT_TRUE(state->Keyboard.LatValid);
  // Step 4: infinite parts of opposite signs.
  ASSERT_TRUE(Type(BoxRole::LonMinutes, "1e5200"));
  EXPECT_EQ(Shown(), "point outside grid");
  EXPECT_FALSE(Type(BoxRole::LonSeconds, "-1e5200"));
  EXPECT_EQ(LastError(), "Invalid floating point operation.");
  EXPECT_TRUE(std::isinf(state->Keyboard.KeyLon));
  ASSERT_TRUE(Type(BoxRole::LonMinutes, "0"));
  // Both infinite parts have to be replaced before the sum is finite again: 10.5 + 0 + 0.
  ASSERT_TRUE(Type(BoxRole::LonSeconds, "0"));
  EXPECT_EQ(Shown(), "     6.000");
  // Step 6: typed key by key, 1e40 converts and then cannot be passed on as a
  // 32-bit float; the coordinate and the flag keep their new values.
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "1"));
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "1e"));
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "1e4"));
  EXPECT_FALSE(Type(BoxRole::LatDegrees, "1e40"));
  EXPECT_EQ(LastError(), "Floating point overflow.");
  EXPECT_EQ(state->Keyboard.KeyLat, 1e40);
  EXPECT_TRUE(state->Keyboard.LatValid);
  EXPECT_FALSE(Type(BoxRole::LonDegrees, "11"));  // every later change fails alike
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "51"));
  ASSERT_TRUE(Type(BoxRole::LonDegrees, "11"));
  EXPECT_EQ(Shown(), "     2.000");
}

// An infinite grid value that its node's weight of 0 meets (0 x inf): an
// invalid operation in step 6, not a value or "point outside grid".
TEST_F(KeyboardEntryTest, AnInfiniteGridValueWithAWeightOfZero) {
  ASSERT_TRUE(SelectGridText("50 51 10 12 0.5 1\r\n1 2 3\r\n4 1e6000 6\r\n7 8 9\r\n"));
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "51"));
  ASSERT_TRUE(Type(BoxRole::LonDegrees, "10"));
  EXPECT_EQ(Shown(), "     1.000");
  // The point lies on the 10 degree column, midway between the rows at 50 and 50.5, so the
  // infinite node at 50.5, 11 has weight 0.
  EXPECT_FALSE(Type(BoxRole::LatDegrees, "50.25"));
  EXPECT_EQ(LastError(), "Invalid floating point operation.");
  EXPECT_EQ(Shown(), "     1.000");
}

// Step 4: a sum beyond the range of a double leaves the coordinate and the
// flag as they were.
TEST_F(KeyboardEntryTest, ASumBeyondTheRangeOfADouble) {
  ASSERT_TRUE(Type(BoxRole::LatDegrees, "1.79e308"));
  // Clears the flag beforehand, so that a flag still false after the failing change proves it was
  // not set; "1e308" by itself converts.
  ASSERT_TRUE(Type(BoxRole::LatSeconds, "x"));
  // 1e308/60 is about 1.67e306, enough to lift 1.79e308 past the largest double, about 1.7977e308.
  EXPECT_FALSE(Type(BoxRole::LatMinutes, "1e308"));
  EXPECT_EQ(LastError(), "Floating point overflow.");
  EXPECT_EQ(state->Keyboard.KeyLat, 1.79e308);
  EXPECT_FALSE(state->Keyboard.LatValid);
  // The part is stored before the sum is formed, so it keeps the new number although the
  // coordinate does not.
  EXPECT_EQ(state->Keyboard.LatMin, 1e308);
}

// What a box's text is read as, for the red frame and its tooltip: only a
// text that is not wholly a number (nor blank) is marked.
TEST(BoxReading, TextsThatAreNotWhollyNumbersAreMarked) {
  const struct {
    const char* text;
    bool whole;
    // Empty for a text that is wholly a number or blank. Otherwise it quotes the number the box
    // really yields, which can surprise: "12.5x" gives 125, as "4.5x" gives 45 above.
    const char* tooltip;
  } cases[] = {
      {"46.5", true, ""},
      {"", true, ""},
      {" ", true, ""},
      {"-1e3", true, ""},
      {"46,5", false, "\u201C46,5\u201D is read as 46"},
      {"46abc", false, "\u201C46abc\u201D is read as 46"},
      {"12.5x", false, "\u201C12.5x\u201D is read as 125"},
      {"x", false, "\u201Cx\u201D is read as 0"},
  };
  for (const auto& c : cases) {
    const BoxReading reading = ReadBoxText(c.text);
    EXPECT_EQ(reading.wholeNumber, c.whole) << c.text;
    EXPECT_EQ(reading.tooltip, c.tooltip) << c.text;
  }
}

}  // namespace
}  // namespace quorvel
