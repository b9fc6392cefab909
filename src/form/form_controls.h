#pragma once

#include <cstddef>
#include <iterator>

#include "program/form_view.h"

// The form's own numbers for the roles the handlers name: the labels
// Label1 to Label20 and the boxes Edit1 to Edit6, as the window's stored
// layout numbers its controls. The one place that numbers them.
namespace quorvel::layout {

// A role and the form's number for it.
template <typename Role>
struct NumberedRole {
  Role role;
  int number;
};

// Label1 to Label20, and beside them 21 and 22 for the resolved point.
inline constexpr NumberedRole<CaptionRole> Labels[] = {
    {CaptionRole::North, 1},
    {CaptionRole::South, 2},
    {CaptionRole::West, 3},
    {CaptionRole::East, 4},
    {CaptionRole::LatStep, 5},
    {CaptionRole::LonStep, 6},
    {CaptionRole::GridFileName, 7},
    {CaptionRole::GridStatus, 8},
    {CaptionRole::KeyboardHeading, 9},
    {CaptionRole::FileHeading, 10},
    {CaptionRole::PointFileName, 11},
    {CaptionRole::ResultFileName, 12},
    {CaptionRole::LatitudeHeading, 13},
    {CaptionRole::LongitudeHeading, 14},
    {CaptionRole::KeyboardValue, 15},
    {CaptionRole::AreaHeading, 16},
    {CaptionRole::RunStatus, 17},
    {CaptionRole::PointStatus, 18},
    {CaptionRole::ValueHeading, 19},
    {CaptionRole::UnitsHeading, 20},
    {CaptionRole::ResolvedLatitude, 21},
    {CaptionRole::ResolvedLongitude, 22},
};
inline constexpr int LabelCount = static_cast<int>(std::size(Labels));

// Edit1 to Edit6: the degrees, minutes and seconds, latitude and longitude
// side by side, as the tab key goes from one to the next.
inline constexpr NumberedRole<BoxRole> Edits[] = {
    {BoxRole::LatDegrees, 1}, {BoxRole::LonDegrees, 2}, {BoxRole::LatMinutes, 3},
    {BoxRole::LonMinutes, 4}, {BoxRole::LatSeconds, 5}, {BoxRole::LonSeconds, 6},
};
inline constexpr int EditCount = static_cast<int>(std::size(Edits));

// A role's number in its table (0 for none), and the role of a number from
// 1 to the table's size (the first role for any other).
template <typename Role, std::size_t Count>
constexpr int NumberOf(const NumberedRole<Role> (&table)[Count], Role role) {
  for (const NumberedRole<Role>& entry : table) {
    if (entry.role == role) return entry.number;
  }
  return 0;
}
template <typename Role, std::size_t Count>
constexpr Role RoleOf(const NumberedRole<Role> (&table)[Count], int number) {
  for (const NumberedRole<Role>& entry : table) {
    if (entry.number == number) return entry.role;
  }
  return table[0].role;
}

constexpr int LabelNumber(CaptionRole role) { return NumberOf(Labels, role); }
constexpr CaptionRole RoleOfLabel(int number) { return RoleOf(Labels, number); }
constexpr int EditNumber(BoxRole role) { return NumberOf(Edits, role); }
constexpr BoxRole RoleOfEdit(int number) { return RoleOf(Edits, number); }

// Every role has its own number, and every number from 1 its role.
template <typename Role, std::size_t Count>
constexpr bool NumbersRunFromOne(const NumberedRole<Role> (&table)[Count]) {
  for (int n = 1; n <= static_cast<int>(Count); ++n) {
    if (NumberOf(table, RoleOf(table, n)) != n) return false;
  }
  return true;
}
static_assert(NumbersRunFromOne(Labels) && NumbersRunFromOne(Edits));

}  // namespace quorvel::layout
