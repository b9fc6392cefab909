#include "os/mapped_file.h"

namespace quorvel {

// The Windows build reads grid files; a mapping would only make them load
// sooner.
MappedFile MappedFile::Map(int, std::size_t) { return {}; }

void MappedFile::Unmap(const char*, std::size_t) {}

}  // namespace quorvel
