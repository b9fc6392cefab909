#pragma once

#include "program/form_view.h"

// The form's own numbers for the roles the handlers name: the labels
// Label1 to Label20 and the boxes Edit1 to Edit6, as the window's stored
// layout numbers its controls.
namespace quorvel::layout {

// clang-format off
//  1 North           6 LonStep         11 PointFileName     16 AreaHeading
//  2 South           7 GridFileName    12 ResultFileName    17 RunStatus
//  3 West            8 GridStatus      13 LatitudeHeading   18 PointStatus
//  4 East            9 KeyboardHeading 14 LongitudeHeading  19 ValueHeading
//  5 LatStep        10 FileHeading     15 KeyboardValue     20 UnitsHeading
// and, beside them, 21 ResolvedLatitude and 22 ResolvedLongitude.
// clang-format on
constexpr int LabelNumber(CaptionRole role) { return static_cast<int>(role); }
constexpr CaptionRole RoleOfLabel(int number) { return static_cast<CaptionRole>(number); }
inline constexpr int LabelCount = 22;

// Edit1 to Edit6: latitude and longitude degrees, minutes, seconds.
constexpr int EditNumber(BoxRole role) { return static_cast<int>(role); }
constexpr BoxRole RoleOfEdit(int number) { return static_cast<BoxRole>(number); }
inline constexpr int EditCount = 6;

}  // namespace quorvel::layout
