#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "point_formats/column_choice.h"
#include "point_formats/csv_record.h"
#include "point_formats/data_end.h"
#include "point_formats/field_error.h"
#include "point_formats/table_look.h"
#include "point_formats/value_text.h"

namespace quorvel {
namespace {

std::vector<std::string> Fields(std::string_view data, const CsvRecord& record) {
  std::vector<std::string> fields;
  for (const CsvField& field : record.fields) fields.push_back(FieldText(data, field));
  return fields;
}

TEST(CsvRecord, QuotesSeparatorsAndLineEndsAsRfc4180HasThem) {
  const std::string data =
      "a,\"b, c\",\"say \"\"hi\"\"\"\r\n"  // CR LF, a comma and doubled quotes in quotes
      "\"two\nlines\",,x\n"                // a line end inside quotes, an empty field
      "last";                              // no line end at the end
  CsvRecord record;
  ASSERT_EQ(ReadCsvRecord(data, 0, ',', true, record), CsvRead::Record);
  EXPECT_EQ(Fields(data, record), (std::vector<std::string>{"a", "b, c", "say \"hi\""}));
  EXPECT_EQ(data.substr(record.end, record.next - record.end), "\r\n");
  EXPECT_EQ(record.lines, 1);
  ASSERT_EQ(ReadCsvRecord(data, record.next, ',', true, record), CsvRead::Record);
  EXPECT_EQ(Fields(data, record), (std::vector<std::string>{"two\nlines", "", "x"}));
  EXPECT_EQ(record.lines, 2);
  ASSERT_EQ(ReadCsvRecord(data, record.next, ',', true, record), CsvRead::Record);
  EXPECT_EQ(Fields(data, record), (std::vector<std::string>{"last"}));
  EXPECT_EQ(ReadCsvRecord(data, record.next, ',', true, record), CsvRead::End);

  // Not final: a record cut by the data's end waits for more bytes.
  for (const char* cut : {"a,\"b\nc", "a,b", "a,b\r", "a,\"b\""}) {
    EXPECT_EQ(ReadCsvRecord(cut, 0, ',', false, record), CsvRead::RunsOver) << cut;
  }
  EXPECT_THROW(ReadCsvRecord("a,\"b\nc", 0, ',', true, record), FieldError);
  EXPECT_THROW(ReadCsvRecord("a,\"b\"c\n", 0, ',', true, record), FieldError);
}

TEST(CsvRecord, TheSeparatorIsToldFromTheHeader) {
  EXPECT_EQ(SeparatorOfHeader("Name,Lat,Lon"), ',');
  EXPECT_EQ(SeparatorOfHeader("Name;Lat;Lon;\"a,b\""), ';');
  EXPECT_EQ(SeparatorOfHeader("Name\tLat\tLon"), '\t');
  EXPECT_EQ(SeparatorOfHeader("Name"), ',');
  EXPECT_EQ(CsvQuoted("N", ','), "N");
  EXPECT_EQ(CsvQuoted("N, m", ','), "\"N, m\"");
  EXPECT_EQ(CsvQuoted("46\"N", ';'), "\"46\"\"N\"");
}

TEST(CsvColumns, FoundByTheirNamesOrAsTheUserNamesThem) {
  const std::vector<std::string> receiver = {"\xEF\xBB\xBFName",       "Latitude",  " Longitude ",
                                             "Ellipsoidal height (m)", "Elevation", "Code"};
  CsvColumns found = FindCsvColumns(receiver, {}, HeightKind::Ellipsoidal, true);
  EXPECT_EQ(found.lat, 1);
  EXPECT_EQ(found.lon, 2);
  EXPECT_EQ(found.height, 3);
  // Without a conversion, the height that tells its kind is carried along.
  EXPECT_EQ(FindCsvColumns(receiver, {}, HeightKind::Either, false).height, 3);

  found = FindCsvColumns({"phi", "lambda", "h_ell"}, {}, HeightKind::Ellipsoidal, true);
  EXPECT_EQ(found.lat, 0);
  EXPECT_EQ(found.lon, 1);
  EXPECT_EQ(found.height, 2);
  // By name, case and spaces ignored, or by number from 1.
  found = FindCsvColumns({"A", "B", "C D"}, {"2", "a", "c d"}, HeightKind::Ellipsoidal, true);
  EXPECT_EQ(found.lat, 1);
  EXPECT_EQ(found.lon, 0);
  EXPECT_EQ(found.height, 2);
  // A height not needed may be missing.
  EXPECT_EQ(FindCsvColumns({"lat", "lon"}, {}, HeightKind::Either, false).height, -1);
}

// h and H are told apart by their case; a name that tells no kind is taken
// only when the user names it.
TEST(CsvColumns, HeightsByTheKindTheirNamesTell) {
  const std::vector<std::string> both = {"lat", "lon", "H (m)", "h (m)", "height"};
  EXPECT_EQ(FindCsvColumns(both, {}, HeightKind::Ellipsoidal, true).height, 3);
  EXPECT_EQ(FindCsvColumns(both, {}, HeightKind::Orthometric, true).height, 2);
  EXPECT_EQ(FindCsvColumns(both, {"", "", "H"}, HeightKind::Orthometric, true).height, 2);
  EXPECT_EQ(FindCsvColumns(both, {"", "", "height"}, HeightKind::Orthometric, true).height, 4);
  for (const char* name : {"Orthometric height", "MSL", "H_orth"}) {
    EXPECT_EQ(FindCsvColumns({"lat", "lon", name}, {}, HeightKind::Orthometric, true).height, 2)
        << name;
  }
  for (const char* name : {"ellipsoidal_h", "HAE", "h_ell"}) {
    EXPECT_EQ(FindCsvColumns({"lat", "lon", name}, {}, HeightKind::Ellipsoidal, true).height, 2)
        << name;
  }
}

TEST(CsvColumns, AMissingOrAmbiguousColumnListsTheHeader) {
  struct Case {
    std::vector<std::string> header;
    ColumnRequest request;
    const char* why;
  };
  const Case cases[] = {
      {{"x", "y", "h"},
       {},
       "no latitude column: name it with --lat (the header: \"x\", \"y\", \"h\")"},
      {{"lat", "Latitude", "lon", "h"},
       {},
       "more than one latitude column: choose one with --lat (the header: \"lat\", \"Latitude\", "
       "\"lon\", \"h\")"},
      {{"lat", "lon", "h_ell", "h"},
       {},
       "more than one ellipsoidal height column: choose one with --height (the header: \"lat\", "
       "\"lon\", \"h_ell\", \"h\")"},
      {{"lat", "lon", "elevation"},
       {},
       "no ellipsoidal height column: name it with --height (\"elevation\" does not say which "
       "height it holds) (the header: \"lat\", \"lon\", \"elevation\")"},
      {{"lat", "lon", "H"},
       {},
       "no ellipsoidal height column: name it with --height (the header: \"lat\", \"lon\", "
       "\"H\")"},
      {{"lat", "lon", "H"},
       {"", "", "H"},
       "column \"H\" holds orthometric heights already: the conversion reads ellipsoidal heights"},
      {{"lat", "lon", "h"},
       {"", "", "4"},
       "--height 4: the header has 3 columns (the header: \"lat\", \"lon\", \"h\")"},
      {{"lat", "lon", "h"},
       {"", "", "hgt"},
       "--height hgt: no such column (the header: \"lat\", \"lon\", \"h\")"},
      {{"lat", "lon", "h"},
       {"", "", "lat"},
       "the height and the latitude are the same column (the header: \"lat\", \"lon\", \"h\")"},
  };
  for (const Case& c : cases) {
    try {
      FindCsvColumns(c.header, c.request, HeightKind::Ellipsoidal, true);
      ADD_FAILURE() << c.why;
    } catch (const FieldError& error) {
      EXPECT_EQ(std::string(error.what()), c.why);
    }
  }
}

TEST(ValueText, FixedDecimalsWithoutANegativeZero) {
  std::string out;
  AppendFixed(out, 47.30199813842773, 4);
  out += ' ';
  AppendFixed(out, -0.00001, 4);
  out += ' ';
  AppendFixed(out, -2.5, 0);
  out += ' ';
  AppendShortest(out, 46.50555555555555);
  EXPECT_EQ(out, "47.3020 0.0000 -3 46.50555555555555");
}

// Ties round away from zero, as the points road's layout rounds them; other
// values to the nearest.
TEST(ValueText, TiesRoundAwayFromZero) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.0625, 3, "0.063"},     {-0.0625, 3, "-0.063"},   {2.5, 0, "3"},
      {9.5, 0, "10"},           {-9.5, 0, "-10"},         {99.5, 0, "100"},
      {0.125, 2, "0.13"},       {0.0005, 3, "0.001"},     {-0.00005, 4, "-0.0001"},
      {0.06250001, 3, "0.063"}, {0.06249999, 3, "0.062"}, {1e20, 4, "100000000000000000000.0000"}};
  for (const auto& c : cases) {
    std::string out;
    AppendFixed(out, c.value, c.decimals);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

// A Ctrl-Z ends the data only where nothing but line ends (or more of it)
// follow; where only those have come so far, the bytes after it tell.
TEST(DataEnd, ACtrlZEndsTheDataOnlyBeforeNothingButLineEnds) {
  const struct {
    std::string bytes;
    bool final;
    DataEnd::Kind kind;
    std::size_t at;
  } cases[] = {
      {"a,b\n", true, DataEnd::Kind::None, 4},
      {"a,b\n\x1a", true, DataEnd::Kind::Ends, 4},
      {"a,b\x1a\r\n\n\x1a\r", true, DataEnd::Kind::Ends, 3},
      {"a,b\n\x1a\r\n", false, DataEnd::Kind::Undecided, 4},
      {"a\x1a\r\nb\n", false, DataEnd::Kind::Misplaced, 1},
      {"\x1a ", true, DataEnd::Kind::Misplaced, 0},
  };
  for (const auto& c : cases) {
    const DataEnd end = FindDataEnd(c.bytes, c.final);
    EXPECT_EQ(end.kind, c.kind) << c.bytes;
    EXPECT_EQ(end.at, c.at) << c.bytes;
  }
  EXPECT_EQ(LineEndsIn("a\r\nb\rc\nd"), 3u);
  EXPECT_EQ(LineEndsIn("a\r"), 1u);
  EXPECT_EQ(LineEndsIn(""), 0u);
}

// A CSV or xyz file given as the program's own point file shows itself by
// its first line; a line that reads as a point is taken for one.
TEST(TableLook, ACsvOrXyzFileShowsItselfByItsFirstLine) {
  const struct {
    const char* start;
    const char* options;  // empty: looks like a point file
  } cases[] = {
      {"Name,Latitude,Longitude,Ellipsoidal height (m)\r\nA,45.5,15.25,100\r\n", "--in csv"},
      {"\r\n  \r\nlat;lon\n", "--in csv"},
      {"\"Lat\"\t\"Lon\"\n50\t10\n", "--in csv"},
      {"lat,lon", "--in csv"},
      {"A,45.5,15.25,100\n", "--in csv --no-header"},
      {"15.25 45.5 100\n16 45 10\n", "--in xyz"},
      {"15d15mE\t45:30N\n", "--in xyz"},
      {"  # lon lat h\n", "--in xyz"},
      {"P1 45.5 15.25 100\n", ""},
      {"1001 45.5 15.25 100 rest of the line\n", ""},
      // lon lat h t: a point whose name is a number, as far as anything
      // can tell.
      {"10.5 50.25 100 2020.5\n", ""},
      {"P1 45.5 15.25\n100\n", ""},
      {"Name Lat Lon Value\n", ""},
      {"x,y\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::optional<TableLook> look = LookForTable(c.start);
    EXPECT_EQ(look ? look->options : "", c.options) << c.start;
  }
}

}  // namespace
}  // namespace quorvel
