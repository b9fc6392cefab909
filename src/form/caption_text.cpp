#include "form/caption_text.h"

namespace quorvel {

std::string DisplayedCaption(std::string_view caption) {
  std::string shown;
  shown.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

int CaptionRoom(CaptionRole label) {
  constexpr int Gap = 8;
  switch (label) {
    case CaptionRole::GridFileName:
      return 472 - 184 - Gap;  // to the western longitude (Label3)
    case CaptionRole::PointFileName:
    case CaptionRole::ResultFileName:
      return 923 - 592 - Gap;  // to the client area's right edge
    default:
      return 0;
  }
}

}  // namespace quorvel
