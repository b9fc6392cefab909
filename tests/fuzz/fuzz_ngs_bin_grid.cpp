// The NGS .bin reader on arbitrary bytes.
#include "fuzz_grid_image.h"
#include "grid_formats/ngs_bin_reader.h"

namespace {
quorvel::GridImage Read(std::string_view bytes) { return quorvel::ReadNgsBin(bytes); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::CheckReader(Read, data, size);
  return 0;
}
