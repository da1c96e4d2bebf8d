#pragma once
// A directed network on n actors with every count the directed change statistics read in
// constant time: arcs, mutual dyads, degrees, degree distributions and the three 2-path
// matrices. Adjacency is kept twice, as out-rows and as in-rows (the transpose), in 64-bit
// words, so that the actors tied to i or j can be visited without a walk over all n.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "network/bits.h"
#include "network/matrix.h"

class Rng;
class Console;

struct Digraph {
    int n = 0;
    int arcCount = 0;
    int mutualCount = 0;
    int rowWords = 0;                    // 64-bit words per adjacency row
    std::vector<std::uint64_t> adj;      // row i: arcs i->j
    std::vector<std::uint64_t> adjIn;    // row j: arcs i->j (transposed copy of adj)
    Matrix<int> geodesic;                // 9999: no path
    std::vector<int> inDegree;
    std::vector<int> outDegree;
    std::vector<int> mutualDegree;
    std::vector<int> inDegreeDist;       // entry d: actors of in-degree d
    std::vector<int> outDegreeDist;
    std::vector<int> geodesicDist;
    Matrix<std::uint16_t> sharedReceivers;  // [x][y]: w with x->w and y->w
    Matrix<std::uint16_t> sharedSenders;    // [x][y]: w with w->x and w->y
    Matrix<std::uint16_t> twoPaths;         // [x][y]: w with x->w->y
    std::vector<double> stats;              // the network's statistic vector
    std::array<std::int64_t, 16> triadCensus{};  // 300, 210, 120C, 120D, 120U, 201, 111D, 111U,
                                                 // 030T, 030C, 102, 021D, 021C, 021U, 012, 003;
                                                 // 64-bit: 003 alone passes 2^31 - 1 from 2346 actors on

    const std::uint64_t* out_row(int i) const { return adj.data() + static_cast<std::size_t>(i) * rowWords; }
    const std::uint64_t* in_row(int j) const { return adjIn.data() + static_cast<std::size_t>(j) * rowWords; }
    bool has(int i, int j) const { return bit_test(out_row(i), j); }
};

Digraph digraph_create(int n, int statCount);
// Copies everything but n and triadCensus, and the first statCount statistics.
void digraph_copy(const Digraph& src, Digraph& dst, int statCount);
inline int digraph_has_arc(const Digraph& g, int i, int j) { return g.has(i, j) ? 1 : 0; }
// O(1). No-op when the arc is present.
void digraph_add_arc(Digraph& g, int i, int j);
// O(1). No-op when the arc is absent.
void digraph_remove_arc(Digraph& g, int i, int j);
// O(deg(i) + deg(j)): the 2-path matrices after a real add (adding 1) or remove (adding 0).
void digraph_update_two_paths(Digraph& g, int i, int j, int adding);
// Reads a network file (see network_file_read); `field` names the configuration field
// that gave the path in the messages about opening it.
Digraph digraph_read(const std::string& path, int n, int statCount, const std::string& field = std::string());
// Reads the n x n entries of a network matrix file in row-major order from the file's
// text and calls onTie(i, j) for every entry equal to 1 off the diagonal. Throws RunError,
// naming the file and line, when it holds more than n x n entries (it cannot be the
// network of n actors), and also the column and the token when a token is not an integer
// (a letter, a comma, a decimal number: every entry after it would be misread). Warns
// once each, naming the line, on a short file (the rest of the entries are no tie; refused
// instead while a ShortMatrixRefusal lives), on a line that holds other than n entries in
// a file of the right count, on entries other than 0 and 1 (no tie) and on a 1 on the
// diagonal (no self-tie). Shared by both readers.
class TextReader;
void network_matrix_read(TextReader& reader, int n, const std::function<void(int, int)>& onTie);
// Reads a network file of either form from its text and calls onTie(i, j) for every tie,
// 0-based, each once: a Pajek file (pajek.h; recognised by its first line *Vertices n)
// with its warnings printed, otherwise an n x n matrix file (network_matrix_read). In a
// directed network (directed true) an edge of a Pajek file gives both arcs; in an
// undirected one the ties are edges i < j. Shared by both readers.
void network_file_read(TextReader& reader, int n, bool directed, const std::function<void(int, int)>& onTie);
// The same for the file at `path`, opened once (TextReader::open: a pipe is read as a
// file, a directory or device refused before it is opened); `field` names the
// configuration field that gave the path in the messages about opening it.
void network_file_read(const std::string& path, int n, bool directed, const std::function<void(int, int)>& onTie,
                       const std::string& field = std::string());

// While one lives, a matrix file (or a *Matrix section of a Pajek file) with fewer than
// n x n entries is refused instead of read with the rest as no tie: `quelt check` and
// `quelt init` refuse the file the run would read short, though the run itself reads it
// with a warning.
class ShortMatrixRefusal {
public:
    ShortMatrixRefusal();
    ~ShortMatrixRefusal();
    ShortMatrixRefusal(const ShortMatrixRefusal&) = delete;
    ShortMatrixRefusal& operator=(const ShortMatrixRefusal&) = delete;
    static bool active();
};
// Bernoulli random digraph; reseeds rng first.
Digraph digraph_random(Rng& rng, int n, float density, int statCount);
// The digraph of the given arcs (i != j, each once), with its 2-path matrices.
Digraph digraph_from_arc_list(int n, const std::vector<std::pair<int, int>>& arcs, int statCount);
double digraph_density(const Digraph& g);
