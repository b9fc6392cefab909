#pragma once

#include "grid/interpolate.h"

namespace quorvel {

// The value at (lat, lon) by Keys' cubic convolution (a = -1/2) over the
// 4 x 4 nodes around the point, placed between the bounds as Interpolate
// places it, but with the point's place among the nodes kept in extended
// precision. Outside for a point outside the bounds, and for a NaN or
// infinite latitude or longitude.
//
// A node with no data is left out and the weights of the others are
// renormalised; the point has no data when less than half the weight is
// left. Beyond the grid's edges the nodes are made up:
//   - a grid whose columns go the full circle (a seam column) wraps in
//     longitude, and when it reaches a pole, with an even number of
//     columns, the rows beyond the pole are the rows on its other side,
//     half a turn round;
//   - any other edge is padded with natural conditions: the Laplacian of
//     the nodes (in steps of one node) is zero on the edge, and at the
//     grid's corners only the second difference along the edge's normal
//     is zero; a corner node outside both edges takes the value that makes
//     the cross difference zero. Only one node beyond an edge is made: the
//     second one out never weighs for a point inside the grid.
// Each node made up is rounded to a 32-bit float, as the grid's own are.
// Infinite values that meet raise FloatFailure. lonShift, whole turns in
// degrees, is added to the longitude in extended precision, as Interpolate
// adds it.
GridValue InterpolateBicubic(const GridNodes& nodes, float south, float north, float west,
                             float east, float lat, float lon, long double lonShift = 0);

// The same with the bounds, the point and its place among the nodes in
// double precision, for points read as doubles.
GridValue InterpolateBicubicPrecisely(const GridNodes& nodes, double south, double north,
                                      double west, double east, double lat, double lon,
                                      long double lonShift = 0);

// The same lookup with all sixteen nodes read through the edge rules, also
// where they all lie inside the grid and InterpolateBicubic reads them
// straight from the values: the two give the same bits.
GridValue InterpolateBicubicThroughEdges(const GridNodes& nodes, float south, float north,
                                         float west, float east, float lat, float lon);

}  // namespace quorvel
