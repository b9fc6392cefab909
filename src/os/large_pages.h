#pragma once

#include <cstddef>

namespace quorvel {

// Asks the system to back the memory from begin with large pages where it
// can, before it is first touched: a grid's store is written with a large
// stride while it loads, and lookups land anywhere in it. Only advice;
// nothing changes where there are none.
void AdviseLargePages(void* begin, std::size_t bytes);

}  // namespace quorvel
