#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "serve/serve_settings.h"

namespace quorvel {

// What quorvel-serve's arguments ask for.
struct ServeCall {
  enum class Road { Help, Version, Serve, Wrong };
  Road road = Road::Wrong;
  std::vector<std::string> grids;  // "name=path" or "path"
  // The band each grid is read at, from 1, as --band before it chose (0:
  // none), in the order of grids.
  std::vector<std::int32_t> bands;
  ServeSettings settings;
  std::string tokenFile;
  std::string wrong;  // why a wrong call is wrong
};

// Reads the arguments after the program's name; a token file is read as
// well (its first line, blanks around it dropped).
ServeCall ParseServeArguments(const std::vector<std::string>& args);

const std::string& ServeUsage();
const char* ServeVersion();

}  // namespace quorvel
