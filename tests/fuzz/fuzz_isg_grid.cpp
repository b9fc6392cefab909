// The ISG 2.0 reader on arbitrary bytes.
#include "fuzz_grid_image.h"
#include "grid_formats/isg_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::CheckReader(quorvel::ReadIsg, data, size);
  return 0;
}
