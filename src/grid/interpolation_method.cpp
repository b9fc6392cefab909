#include "grid/interpolation_method.h"

namespace quorvel {

std::optional<InterpolationMethod> MethodNamed(std::string_view name) {
  if (name == "bilinear") return InterpolationMethod::Bilinear;
  if (name == "bicubic") return InterpolationMethod::Bicubic;
  return std::nullopt;
}

const char* MethodName(InterpolationMethod method) {
  return method == InterpolationMethod::Bicubic ? "bicubic" : "bilinear";
}

}  // namespace quorvel
