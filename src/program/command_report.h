#pragma once

#include <optional>
#include <string>

namespace quorvel {

// What the running command told by its status texts, as values: each that it
// set (empty ones too), so that a caller that prints them need not read the
// window's captions back.
struct CommandReport {
  std::optional<std::string> GridStatus;
  std::optional<std::string> PointStatus;
  std::optional<std::string> RunStatus;
};

}  // namespace quorvel
