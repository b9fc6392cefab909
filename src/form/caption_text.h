#pragma once

#include <string>
#include <string_view>

#include "program/form_view.h"

namespace quorvel {

// The text a label shows for its caption: an ampersand marks the next
// character as the label's accelerator and is not shown itself; two
// ampersands show as one.
std::string DisplayedCaption(std::string_view caption);

// How wide the label of a file's name may grow before its text is shortened
// in the middle (the whole name then shows as its tooltip): up to the header
// values to the right of the grid file's name, or to the window's edge for
// the point and result files'. 0 for the labels that grow freely.
int CaptionRoom(CaptionRole label);

// A coordinate the keyboard's boxes resolved to, as its caption beside them
// shows it: "= 44° 30′ 00″ S (−44.50000°)", seconds to a hundredth where
// they have any.
std::string ResolvedCoordinateText(double degrees, bool latitude);

}  // namespace quorvel
