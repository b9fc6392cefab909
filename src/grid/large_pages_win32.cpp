#include "grid/large_pages.h"

namespace quorvel {

// Windows gives large pages only to programs with a privilege users seldom
// grant; the store keeps ordinary pages.
void AdviseLargePages(GridStore&) {}

}  // namespace quorvel
