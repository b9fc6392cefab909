#pragma once

#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "grid/interpolation_method.h"
#include "point_formats/point_table_options.h"

namespace quorvel {

// A table option that cannot be taken, told as the batch command tells it
// ("--decimals x: a whole number from 0 to 12"), with the option it is
// about, without its dashes ("decimals"): a query's parameter is told by it.
class TableOptionRefused : public std::invalid_argument {
 public:
  TableOptionRefused(std::string option, const std::string& reason)
      : std::invalid_argument(reason), option_(std::move(option)) {}
  const std::string& Option() const { return option_; }

 private:
  std::string option_;
};

// What the options of a CSV or xyz table ask for.
struct TableCall {
  PointTableOptions table;
  InterpolationMethod method = InterpolationMethod::Bilinear;
  // --in or --out names csv or xyz: the rows are a table's, not the
  // program's own point file's.
  bool Table() const { return table.in != PointLayout::Points; }
};

// Reads the table options, as the batch command's arguments and a web
// request's parameters give them: one at a time by their names without
// dashes ("in", "to-orthometric"), then all of them together. The one set
// of rules for every front end that reads tables.
class TableOptionsReader {
 public:
  // Whether an option of this name takes a value ("in", "decimals",
  // "method"), or is a flag ("no-header", "to-orthometric").
  static bool TakesValue(const std::string& name);
  static bool IsFlag(const std::string& name);

  // Takes one option (a flag's value is not read). A value option given a
  // second time is refused: the second value would be taken silently.
  // "method" without a value (missing) is told with the methods to choose
  // from.
  void Take(const std::string& name, const std::optional<std::string>& value = std::nullopt);

  // The options, checked together: the layouts, the columns and the
  // conversions that go with them.
  TableCall Finish() const;

 private:
  TableCall call_;
  std::optional<PointLayout> out_;
  bool tableOptions_ = false;  // an option of the CSV and xyz layouts
  std::set<std::string> given_;
};

}  // namespace quorvel
