/*
 * Keeps the table of interpolation methods, where a method's number is its row's index: a method
 * reaches its row by indexing, a name by a scan of the rows in use.
 */
#include "grid/interpolation_method.h"

#include <stdexcept>

#include "grid/interpolation_methods.h"

namespace quorvel {

namespace {

constexpr MethodTableRows WithBuiltInMethods() {
  MethodTableRows table{};
  // Rows are copied without renumbering, so each built-in row must stand at the index its method
  // has.
  for (const InterpolationMethodRow& row : BuiltInMethods) table.rows[table.count++] = row;
  return table;
}

}  // namespace

constinit MethodTableRows MethodTable = WithBuiltInMethods();

InterpolationMethod AddInterpolationMethod(const InterpolationMethodRow& row) {
  if (MethodTable.count == MethodTable.rows.size()) {
    throw std::length_error("no room for the interpolation method " + std::string(row.name));
  }
  // Tests whether a method was found, not its number, so "bilinear", whose number is 0, is refused
  // too.
  if (MethodNamed(row.name)) {
    throw std::invalid_argument("an interpolation method named " + std::string(row.name) +
                                " is there already");
  }
  const auto method = static_cast<InterpolationMethod>(MethodTable.count);
  MethodTable.rows[MethodTable.count] = row;
  // With two built-in rows, the first added method becomes 2.
  MethodTable.rows[MethodTable.count].method = method;
  ++MethodTable.count;
  return method;
}

std::optional<InterpolationMethod> MethodNamed(std::string_view name) {
  for (const InterpolationMethodRow& row : InterpolationMethods()) {
    if (name == row.name) return row.method;
  }
  return std::nullopt;
}

// The method must have a row, since MethodRow indexes unchecked.
const char* MethodName(InterpolationMethod method) { return MethodRow(method).name; }

std::string MethodNames(const char* separator) {
  std::string names;
  for (const InterpolationMethodRow& row : InterpolationMethods()) {
    if (!names.empty()) names += separator;
    names += row.name;
  }
  return names;
}

}  // namespace quorvel
