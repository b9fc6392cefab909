#include "grid/interpolation_method.h"

#include "grid/interpolation_methods.h"

namespace quorvel {

std::optional<InterpolationMethod> MethodNamed(std::string_view name) {
  for (const InterpolationMethodRow& row : InterpolationMethodTable) {
    if (name == row.name) return row.method;
  }
  return std::nullopt;
}

const char* MethodName(InterpolationMethod method) { return MethodRow(method).name; }

std::string MethodNames(const char* separator) {
  std::string names;
  for (const InterpolationMethodRow& row : InterpolationMethodTable) {
    if (!names.empty()) names += separator;
    names += row.name;
  }
  return names;
}

}  // namespace quorvel
