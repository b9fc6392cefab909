#pragma once

#include <string>

namespace quorvel {

// A number with a fixed count of decimals, in the C locale's syntax whatever
// the user's locale; a value that rounds to zero is written without a minus.
void AppendFixed(std::string& out, double value, int decimals);

// A number in the fewest digits that read back as the same double ("46.5",
// not "46.500000000").
void AppendShortest(std::string& out, double value);

}  // namespace quorvel
