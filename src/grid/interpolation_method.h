#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// How a lookup finds the value between the nodes. Bilinear unless asked
// otherwise: every result written before bicubic lookups existed stays as
// it was.
enum class InterpolationMethod {
  Bilinear,  // the four nodes around the point
  Bicubic,   // Keys' cubic convolution over the sixteen nodes around it
};

// The method a name asks for ("bilinear", "bicubic"), or nothing for any
// other name.
std::optional<InterpolationMethod> MethodNamed(std::string_view name);

// The name MethodNamed takes for the method.
const char* MethodName(InterpolationMethod method);

}  // namespace quorvel
