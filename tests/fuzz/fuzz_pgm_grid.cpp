// The PGM reader on arbitrary bytes.
#include "fuzz_grid_image.h"
#include "grid_formats/pgm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::CheckReader(quorvel::ReadPgm, data, size);
  return 0;
}
