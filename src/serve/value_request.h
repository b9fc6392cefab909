#pragma once

#include <string>

#include "serve/grid_catalog.h"
#include "serve/query_params.h"

namespace quorvel {

// GET /v1/value: the value N at one point of a grid, and the height
// converted (H = h - N from h, or h = H + N from H), as JSON. The point is
// read as the CSV road reads a row (decimal degrees or D M S) and looked up
// in double precision; values are rounded to the decimals as it writes
// them. A point outside the grid (or next to a node with no data) is
// answered with null and the reason. Raises RequestRefused: 400 naming the
// field and why, 404 for a grid the service does not have.
std::string ValueJson(const GridCatalog& catalog, const QueryParams& params);

}  // namespace quorvel
