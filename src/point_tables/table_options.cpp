/*
 * Gathers table options one at a time and turns them into a single checked TableCall. Take stores
 * each option in call_, except the output layout, which waits in out_, and notes in tableOptions_
 * that an option reserved for tables was seen. Rules that need several options at once are left to
 * Finish, so it gives a meaningful answer only after the last Take. Finish works on a copy and
 * leaves the reader unchanged. A refusal at either stage is thrown as TableOptionRefused, carrying
 * the option's name.
 */
#include "point_tables/table_options.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "grid/interpolation_methods.h"
#include "point_formats/column_choice.h"

namespace quorvel {

namespace {

constexpr const char* ValuedOptions[] = {"in",     "out",        "lat",      "lon",
                                         "height", "value-name", "decimals", "method"};
constexpr const char* FlagOptions[] = {"to-orthometric", "to-ellipsoidal", "no-header",
                                       "allow-ragged"};

// The arrays hold C strings, but name is a std::string, so each comparison is by content and not
// by address.
bool Listed(const auto& names, const std::string& name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

PointLayout LayoutNamed(const std::string& option, const std::string& name) {
  if (name == "points") return PointLayout::Points;
  if (name == "csv") return PointLayout::Csv;
  if (name == "xyz") return PointLayout::Xyz;
  throw TableOptionRefused(option, "--" + option + " " + name + ": points, csv or xyz");
}

int DecimalsNamed(const std::string& text) {
  int decimals = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), decimals);
  // Both the error and the end position count: "3x" parses as 3 but stops at the x, and an empty
  // text is an error. "13" parses whole and fails the range.
  if (error != std::errc() || end != text.data() + text.size() || decimals < 0 || decimals > 12) {
    throw TableOptionRefused("decimals", "--decimals " + text + ": a whole number from 0 to 12");
  }
  return decimals;
}

// A missing value and an empty one are refused alike, with the methods listed.
InterpolationMethod MethodOf(const std::optional<std::string>& value) {
  if (!value || value->empty()) {
    throw TableOptionRefused("method", "--method needs a value: " + MethodNames(" or "));
  }
  const std::optional<InterpolationMethod> method = MethodNamed(*value);
  if (!method) {
    throw TableOptionRefused("method",
                             "unknown --method value " + *value + "; give " + MethodNames(" or "));
  }
  return *method;
}

// An empty text is no number, which lets Finish refuse a column that was never chosen.
bool IsColumnNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool TableOptionsReader::TakesValue(const std::string& name) { return Listed(ValuedOptions, name); }

bool TableOptionsReader::IsFlag(const std::string& name) { return Listed(FlagOptions, name); }

void TableOptionsReader::Take(const std::string& name, const std::optional<std::string>& value) {
  PointTableOptions& table = call_.table;
  if (IsFlag(name)) {
    if (name == "no-header") table.header = false;
    if (name == "allow-ragged") table.allowRagged = true;
    if (name == "to-orthometric" || name == "to-ellipsoidal") {
      const HeightConversion conversion = name == "to-orthometric"
                                              ? HeightConversion::ToOrthometric
                                              : HeightConversion::ToEllipsoidal;
      // Repeating the same conversion passes; a different one is refused whichever came first.
      if (table.conversion != HeightConversion::None && table.conversion != conversion) {
        throw TableOptionRefused("to-orthometric",
                                 "--to-orthometric and --to-ellipsoidal exclude each other");
      }
      table.conversion = conversion;
    }
    tableOptions_ = true;
    return;
  }
  // insert reports false for a name already in the set. Flags have returned by now, so they may be
  // repeated.
  if (!given_.insert(name).second) {
    throw TableOptionRefused(name, "--" + name + " given twice");
  }
  // Handled before the general check for a missing value, whose message would not list the
  // methods.
  if (name == "method") {
    call_.method = MethodOf(value);
    return;
  }
  if (!value) throw TableOptionRefused(name, "--" + name + " needs a value");
  if (name == "in") {
    table.in = LayoutNamed(name, *value);
  } else if (name == "out") {
    // Kept optional so that Finish can tell an output layout not given from one given as points.
    out_ = LayoutNamed(name, *value);
  } else {
    if (name == "lat") table.columns.lat = *value;
    if (name == "lon") table.columns.lon = *value;
    if (name == "height") table.columns.height = *value;
    if (name == "value-name") {
      if (value->empty()) throw TableOptionRefused(name, "--value-name needs a name");
      table.valueName = *value;
    }
    if (name == "decimals") table.decimals = DecimalsNamed(*value);
    tableOptions_ = true;
  }
}

TableCall TableOptionsReader::Finish() const {
  TableCall call = call_;
  PointTableOptions& table = call.table;
  // With --in csv alone, the result is csv too.
  table.out = out_.value_or(table.in);
  const bool isTable = table.in != PointLayout::Points || table.out != PointLayout::Points;
  // Past this check both layouts are points or neither is, so table.in alone tells which.
  if (isTable && (table.in == PointLayout::Points || table.out == PointLayout::Points)) {
    throw TableOptionRefused(
        "in", "the points layout is read and written only together: --in and --out csv or xyz");
  }
  // The flag is needed because the values can't show it: a --decimals equal to the default looks
  // like none given.
  if (tableOptions_ && !isTable) {
    throw TableOptionRefused(
        "lat",
        "--lat, --lon, --height, --value-name, --decimals and the height conversions need --in "
        "csv or xyz");
  }
  const ColumnRequest& columns = table.columns;
  // An xyz row's columns go by position, so nothing may choose them; --decimals, --value-name and
  // the conversions stay allowed.
  if (table.in == PointLayout::Xyz &&
      (!columns.lat.empty() || !columns.lon.empty() || !columns.height.empty() || !table.header ||
       table.allowRagged)) {
    throw TableOptionRefused(
        "lat", "--lat, --lon, --height, --no-header and --allow-ragged are options of --in csv");
  }
  // The same column for two roles.
  const struct {
    const std::string& column;
    const char* option;
  } roles[] = {{columns.lat, "lat"}, {columns.lon, "lon"}, {columns.height, "height"}};
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      // Two columns left unset would compare equal, so an empty one is passed over. The rest are
      // matched in the form ComparedName gives, not as typed.
      if (!roles[a].column.empty() &&
          ComparedName(roles[a].column, true) == ComparedName(roles[b].column, true)) {
        throw TableOptionRefused(roles[a].option, std::string("--") + roles[a].option + " and --" +
                                                      roles[b].option + " name the same column " +
                                                      roles[a].column);
      }
    }
  }
  if (!table.header) {
    // Without a header, columns are known only by their numbers.
    const bool converts = table.conversion != HeightConversion::None;
    // Only csv input gets here with header off, the other layouts having been refused above. The
    // height column matters only to a conversion: --lat 2 --lon 1 is enough without one.
    if (!IsColumnNumber(columns.lat) || !IsColumnNumber(columns.lon) ||
        (converts && !IsColumnNumber(columns.height))) {
      throw TableOptionRefused("no-header", std::string("--no-header needs --lat and --lon") +
                                                (converts ? " and --height" : "") +
                                                " as column numbers from 1");
    }
  }
  return call;
}

}  // namespace quorvel
