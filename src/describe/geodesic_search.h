#pragma once
// Breadth-first geodesics over bit adjacency rows, shared by both network kinds.
#include <cstdint>

#include "network/matrix.h"

// Fills geo (resized to n x n when needed) with the length of the shortest path from i to
// j along the rows: row v (rows + v x words) holds the actors v reaches in one step, in-row
// v (inRows + v x words) the actors that reach v in one step (the same rows for an
// undirected network). The diagonal is 0 and a pair without a path gets kNoGeodesic.
// O(n * (sum over actors of min(row count, words) + n)).
void geodesic_search(int n, int words, const std::uint64_t* rows, const std::uint64_t* inRows, Matrix<int>& geo);
