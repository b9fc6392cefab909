#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "grid_formats/grid_image.h"

namespace quorvel::testing {

// Expects the reader to refuse the bytes with an error that says this.
inline void ExpectRefusal(GridImage (*read)(std::string_view), std::string_view bytes,
                          const std::string& says) {
  try {
    read(bytes);
    ADD_FAILURE() << "read, though it should say: " << says;
  } catch (const GridFormatError& error) {
    EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
  }
}

}  // namespace quorvel::testing
