#pragma once

#include <string>

namespace quorvel {

// libtiff reports through handlers for the whole process. Installs the ones
// that keep the first error of this thread's reading or writing (for a
// refusal's words) and drop warnings, and forgets an earlier error.
void CatchTiffMessages();

// The first error libtiff reported on this thread since, or empty.
std::string& TiffError();

}  // namespace quorvel
