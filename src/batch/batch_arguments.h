#pragma once

#include <string>
#include <vector>

#include "batch/batch_form.h"
#include "grid/interpolation_method.h"
#include "point_formats/point_table_options.h"

namespace quorvel {

// What the batch command's arguments ask for.
struct BatchCall {
  enum class Road {
    Help,     // --help: the usage on standard output
    Version,  // --version
    Table,    // GRID_FILE POINT_FILE RESULT_FILE through the point table
    Stream,   // --stream
    Info,     // --info GRID_FILE
    Wrong,    // a wrong call: the usage on standard error, after wrong
  };
  Road road = Road::Wrong;
  // The grid, point and result file; "-" for the standard streams.
  FileArgument files[3] = {{"-"}, {"-"}, {"-"}};
  bool quiet = false;
  // The point file's and the result's layouts, columns and heights.
  PointTableOptions table;
  // --method: how the lookups interpolate.
  InterpolationMethod method = InterpolationMethod::Bilinear;
  // Why the call is wrong, when more than the usage tells it.
  std::string wrong;
};

// Reads the arguments after the program's name. The first of --help,
// --version and an unknown option decides; "--" ends the options.
BatchCall ParseBatchArguments(const std::vector<std::string>& args);

const std::string& BatchUsage();

// The text with the names of the interpolation methods in place of
// "{methods}" (joined by "|") and of the grid formats in place of "{formats}".
std::string WithTables(std::string text);
const char* BatchVersion();

}  // namespace quorvel
