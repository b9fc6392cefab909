#pragma once

#include <string>

#include "text_files/text_channel.h"

namespace quorvel {

// The result file "Output to file" writes, and how its latest run went.
struct ResultRun {
  std::string FileName;
  // Set before the file is opened and cleared once it is closed, so an error
  // leaves it set.
  TextChannel File;
  bool FileOpen = false;
  bool SomeOutside = false;
  bool NoneInside = false;
};

}  // namespace quorvel
