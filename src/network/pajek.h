#pragma once
// Network files as edge lists in Pajek's format, beside the n x n matrix files.
//
// A file is in this format when its first line starts with the keyword *Vertices (any
// case): "*Vertices n", n the number of actors. Vertex lines after it are skipped. Ties
// follow in sections, each opened by a keyword line (any case):
//   *Arcs     lines "i j [value]": the arc i->j; actors numbered from 1
//   *Edges    lines "i j [value]": the edge {i, j}; in a directed network both arcs
//   *Matrix   n x n entries in row order (white space and line ends as in a matrix file);
//             an entry other than 0 is the arc from its row to its column
// In an undirected network arcs (and matrix entries) are symmetrised, as the matrix reader
// does: i->j and j->i give the one edge {i, j}. A line is a tie whatever its value; values
// other than 1 get one warning. Blank lines and lines starting with % are skipped
// everywhere. Text after the value (Pajek's line attributes) is ignored.
//
// Refused (RunError, naming the file and line): a vertex count other than the run's
// number of actors, a two-mode vertex line, an actor out of range, a line without two
// actor numbers, an unknown section keyword, a matrix with more than n x n entries.
// Warned once each, naming the first line: self-ties (left out), repeated ties (read
// once), values other than 1, a short matrix (the rest no tie), a file without ties.
#include <string>
#include <utility>
#include <vector>

struct PajekNetwork {
    int vertices = 0;
    // Directed: arcs (i, j); undirected: edges (i, j) with i < j. 0-based, in the order of
    // the file, each tie once.
    std::vector<std::pair<int, int>> ties;
    // One line each, in the form warn() prints after its prefix.
    std::vector<std::string> warnings;
};

// True when the line starts (after blanks) with the keyword *Vertices, in any case.
bool pajek_recognised(const std::string& firstLine);
// True when the first line of a file's text does.
bool pajek_text_recognised(const std::string& text);
// Reads a Pajek network file for a run of n actors. Throws RunError when the file cannot
// be opened or is refused (see above); `field` names the configuration field that gave
// the path in the messages about opening it, as for the matrix readers.
PajekNetwork pajek_read(const std::string& path, int n, bool directed, const std::string& field = std::string());
// The same from the file's text; `path` only names the file in messages. With
// refuseShortMatrix a *Matrix section of fewer than n x n entries is refused rather than
// read with the rest as no tie (see ShortMatrixRefusal in digraph.h).
PajekNetwork pajek_read_text(const std::string& text, const std::string& path, int n, bool directed,
                             bool refuseShortMatrix = false);
