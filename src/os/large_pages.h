#pragma once

#include <cstddef>

namespace quorvel {

// Asks the system to back the memory from begin with large pages where it
// can, before it is first touched: a grid's nodes are many megabytes, and
// lookups land anywhere in them. Only advice;
// nothing changes where there are none.
void AdviseLargePages(void* begin, std::size_t bytes);

}  // namespace quorvel
