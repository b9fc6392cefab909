#include "os/large_pages.h"

namespace quorvel {

// Windows gives large pages only to programs with a privilege users seldom
// grant; the memory keeps ordinary pages.
void AdviseLargePages(void*, std::size_t) {}

}  // namespace quorvel
