#pragma once

#include <string>

namespace quorvel {

// The full name of this process's executable, or "quorvel" when the system
// cannot tell it.
std::string ExecutablePath();

}  // namespace quorvel
