#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The text a label shows for its caption: an ampersand marks the next
// character as the label's accelerator and is not shown itself; two
// ampersands show as one.
std::string DisplayedCaption(std::string_view caption);

}  // namespace quorvel
