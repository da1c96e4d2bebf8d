#pragma once
// Geodesic distances of the sampled networks, recomputed at every sample point with the
// geodesic or clustering output switched on.
#include <cstdint>

#include "network/matrix.h"

// Fills geo (n x n, resized when needed) with the length of a shortest path from i to j
// along the ties of `rows` (row i: the ties i->j, `words` 64-bit words per row): 0 on the
// diagonal, kNoGeodesic (describe.h) without a path. The same result as the descriptive
// statistics' geodesics, found by breadth-first searches from 64 actors at once: on each
// level every actor hands the set of searches that reached it on the level before to
// the actors it is tied to.
// O(n/64 x levels x (n x words + ties)), levels being at most the longest geodesic + 1.
void simulation_geodesics(int n, int words, const std::uint64_t* rows, Matrix<int>& geo);
