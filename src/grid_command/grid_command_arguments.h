#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/batch_form.h"
#include "grid_command/grid_region.h"
#include "grid_formats/grid_format_table.h"

namespace quorvel {

// What quorvel-grid was asked to do.
struct GridCommandCall {
  enum class Road { Help, Version, Wrong, Info, Convert };
  Road road = Road::Wrong;
  // Why a wrong call is wrong; empty for a call with no arguments.
  std::string wrong;
  FileArgument grid;
  std::string output;
  // The format to write: from --format, or else the output file's extension.
  const GridFormatRow* format = nullptr;
  std::optional<Region> region;
};

GridCommandCall ParseGridCommandArguments(const std::vector<std::string>& args);

const std::string& GridCommandUsage();
const char* GridCommandVersion();

}  // namespace quorvel
