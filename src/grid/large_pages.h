#pragma once

#include "program/grid_store.h"

namespace quorvel {

// Asks the system to back the store with large pages where it can, before a
// load first touches it: a load writes it with a stride of 12 KB, and lookups
// land anywhere in it. Only advice; nothing changes where there are none.
void AdviseLargePages(GridStore& store);

}  // namespace quorvel
