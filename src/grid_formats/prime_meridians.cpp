/*
 * Finds how far a prime meridian lies from Greenwich and moves a grid's longitudes by that amount.
 * Two constant tables are chained: a CRS code gives a meridian code, which gives a name and an
 * offset. CountFromGreenwich uses neither table and takes the name and offset from its caller.
 */
#include "grid_formats/prime_meridians.h"

#include <charconv>

namespace quorvel {

namespace {

// EPSG's values, which it gives in sexagesimal degrees or (Paris) in grads,
// as decimal degrees east of Greenwich.
struct Row {
  unsigned code;
  PrimeMeridian meridian;
};
// The minus stands outside the sum so that minutes and seconds count westward too: Lisbon is -(9 +
// 0.116667 + 0.015239) = -9.131906. Writing 60.0 avoids integer division, which would make 7 / 60
// zero. A grad is 0.9 degree, which puts Paris at 2.33722917.
constexpr Row Meridians[] = {
    {8902, {"Lisbon", -(9 + 7 / 60.0 + 54.862 / 3600)}},
    {8903, {"Paris", 2.5969213 * 0.9}},
    {8904, {"Bogota", -(74 + 4 / 60.0 + 51.3 / 3600)}},
    {8905, {"Madrid", -(3 + 41 / 60.0 + 14.55 / 3600)}},
    {8906, {"Rome", 12 + 27 / 60.0 + 8.4 / 3600}},
    {8907, {"Bern", 7 + 26 / 60.0 + 22.5 / 3600}},
    {8908, {"Jakarta", 106 + 48 / 60.0 + 27.79 / 3600}},
    {8909, {"Ferro", -(17 + 40 / 60.0)}},
    {8910, {"Brussels", 4 + 22 / 60.0 + 4.71 / 3600}},
    {8911, {"Stockholm", 18 + 3 / 60.0 + 29.8 / 3600}},
    {8912, {"Athens", 23 + 42 / 60.0 + 58.815 / 3600}},
    {8913, {"Oslo", 10 + 43 / 60.0 + 22.5 / 3600}},
    {8914, {"Paris RGS", 2 + 20 / 60.0 + 13.95 / 3600}},
};

// EPSG's geographic CRSs whose datum counts longitudes from another prime
// meridian, and that meridian's code.
constexpr unsigned CrsMeridians[][2] = {
    {4801, 8907}, {4802, 8904}, {4803, 8902}, {4804, 8908}, {4805, 8909}, {4806, 8906},
    {4807, 8903}, {4809, 8910}, {4810, 8903}, {4811, 8903}, {4813, 8908}, {4814, 8911},
    {4815, 8912}, {4816, 8903}, {4817, 8913}, {4818, 8909}, {4820, 8908}, {4821, 8903},
    {4901, 8914}, {4903, 8905}, {4904, 8902}, {5229, 8909}, {8042, 8909}, {8043, 8909},
};

std::string Degrees(double value) {
  char text[32];
  // Ten significant digits hide the rounding noise of the sums, and the decimal point does not
  // depend on the locale.
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10);
  return std::string(text, result.ptr);
}

}  // namespace

std::optional<PrimeMeridian> PrimeMeridianByCode(unsigned code) {
  for (const Row& row : Meridians) {
    if (row.code == code) return row.meridian;
  }
  return std::nullopt;
}

// A meridian code added to CrsMeridians needs its row in Meridians, or the result is nullopt as
// for an unlisted CRS.
std::optional<PrimeMeridian> PrimeMeridianOfCrs(unsigned code) {
  for (const auto& row : CrsMeridians) {
    if (row[0] == code) return PrimeMeridianByCode(row[1]);
  }
  return std::nullopt;
}

void CountFromGreenwich(GridImage& image, const std::string& name, double east) {
  if (east == 0) return;
  // The sum is not wrapped, and a second call would shift the grid again.
  image.west += east;
  image.details.emplace_back("prime meridian", Degrees(east) + " degrees east of Greenwich (" +
                                                   name + "), added to the longitudes");
}

}  // namespace quorvel
