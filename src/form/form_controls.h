#pragma once

#include <iterator>

#include "program/form_view.h"

// The form's own numbers for the roles the handlers name: the labels
// Label1 to Label20 and the boxes Edit1 to Edit6, as the window's stored
// layout numbers its controls. The one place that numbers them.
namespace quorvel::layout {

struct LabelOfRole {
  CaptionRole role;
  int number;
};

// Label1 to Label20, and beside them 21 and 22 for the resolved point.
inline constexpr LabelOfRole Labels[] = {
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

struct EditOfRole {
  BoxRole role;
  int number;
};

// Edit1 to Edit6: the degrees, minutes and seconds, latitude and longitude
// side by side, as the tab key goes from one to the next.
inline constexpr EditOfRole Edits[] = {
    {BoxRole::LatDegrees, 1}, {BoxRole::LonDegrees, 2}, {BoxRole::LatMinutes, 3},
    {BoxRole::LonMinutes, 4}, {BoxRole::LatSeconds, 5}, {BoxRole::LonSeconds, 6},
};
inline constexpr int EditCount = static_cast<int>(std::size(Edits));

constexpr int LabelNumber(CaptionRole role) {
  for (const LabelOfRole& label : Labels) {
    if (label.role == role) return label.number;
  }
  return 0;
}
// For a number from 1 to LabelCount.
constexpr CaptionRole RoleOfLabel(int number) {
  for (const LabelOfRole& label : Labels) {
    if (label.number == number) return label.role;
  }
  return CaptionRole::North;
}

constexpr int EditNumber(BoxRole role) {
  for (const EditOfRole& edit : Edits) {
    if (edit.role == role) return edit.number;
  }
  return 0;
}
// For a number from 1 to EditCount.
constexpr BoxRole RoleOfEdit(int number) {
  for (const EditOfRole& edit : Edits) {
    if (edit.number == number) return edit.role;
  }
  return BoxRole::LatDegrees;
}

// Every role has its own number, and every number from 1 its role.
constexpr bool NumbersRunFromOne() {
  for (int n = 1; n <= LabelCount; ++n) {
    if (LabelNumber(RoleOfLabel(n)) != n) return false;
  }
  for (int n = 1; n <= EditCount; ++n) {
    if (EditNumber(RoleOfEdit(n)) != n) return false;
  }
  return true;
}
static_assert(NumbersRunFromOne());

}  // namespace quorvel::layout
