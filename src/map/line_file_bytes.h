#pragma once

#include <string>

namespace quorvel {

// A file of lines (the coastline file, an overlay) read whole, through the
// system's own calls (so that a Windows name in any script opens). Raises
// LineFileError with what as the file's description ("coastline file",
// "overlay"), its name and the system's words when it cannot be read, is a
// folder, or is larger than a file of lines can sensibly be (1 GiB).
std::string LineFileBytes(const std::string& path, const std::string& what);

}  // namespace quorvel
