#include "network/digraph.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/console.h"
#include "network/pajek.h"
#include "core/rng.h"
#include "core/text_reader.h"

namespace {

constexpr int kNoPath = 9999;

std::uint64_t* out_row_mut(Digraph& g, int i) {
    return g.adj.data() + static_cast<std::size_t>(i) * g.rowWords;
}

std::uint64_t* in_row_mut(Digraph& g, int j) {
    return g.adjIn.data() + static_cast<std::size_t>(j) * g.rowWords;
}

// Adds delta (+1 or -1) to a 16-bit count; the arithmetic is modulo 2^16, so the final
// value does not depend on the order of the updates.
inline void bump(std::uint16_t& count, int delta) {
    count = static_cast<std::uint16_t>(count + delta);
}

}  // namespace

Digraph digraph_create(int n, int statCount) {
    if (n < 0) throw RunError(strprintf("number of actors must not be negative (got %d)", n));
    Digraph g;
    g.n = n;
    g.rowWords = bit_words(n);
    const std::size_t words = static_cast<std::size_t>(n) * static_cast<std::size_t>(g.rowWords);
    g.adj.assign(words, 0);
    g.adjIn.assign(words, 0);
    g.geodesic = matrix_alloc_int(n, n, kNoPath);
    g.inDegree.assign(n, 0);
    g.outDegree.assign(n, 0);
    g.mutualDegree.assign(n, 0);
    g.inDegreeDist.assign(n, 0);
    g.outDegreeDist.assign(n, 0);
    if (n > 0) {
        g.inDegreeDist[0] = n;
        g.outDegreeDist[0] = n;
    }
    g.geodesicDist.assign(n, 0);
    g.sharedReceivers = matrix_alloc_u16(n, n, 0);
    g.sharedSenders = matrix_alloc_u16(n, n, 0);
    g.twoPaths = matrix_alloc_u16(n, n, 0);
    g.stats.assign(static_cast<std::size_t>(std::max(statCount, 0)), 0.0);
    g.triadCensus.fill(0);
    return g;
}

void digraph_copy(const Digraph& src, Digraph& dst, int statCount) {
    // Vector assignment reuses dst's storage when the sizes agree (the same n), so a
    // restore from a saved copy allocates nothing.
    dst.n = src.n;
    dst.arcCount = src.arcCount;
    dst.rowWords = src.rowWords;
    dst.mutualCount = src.mutualCount;
    dst.inDegree = src.inDegree;
    dst.outDegree = src.outDegree;
    dst.mutualDegree = src.mutualDegree;
    dst.outDegreeDist = src.outDegreeDist;
    dst.inDegreeDist = src.inDegreeDist;
    dst.geodesicDist = src.geodesicDist;
    dst.adj = src.adj;
    dst.adjIn = src.adjIn;
    dst.geodesic = src.geodesic;
    dst.sharedReceivers = src.sharedReceivers;
    dst.sharedSenders = src.sharedSenders;
    dst.twoPaths = src.twoPaths;
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(statCount, 0)),
                                        src.stats.size(), dst.stats.size()});
    std::copy_n(src.stats.begin(), count, dst.stats.begin());
}

// O(1). A self-arc (i == j) is never made: the call is a no-op like an existing arc.
void digraph_add_arc(Digraph& g, int i, int j) {
    if (i == j || g.has(i, j)) return;
    ++g.arcCount;
    bit_set(out_row_mut(g, i), j);
    bit_set(in_row_mut(g, j), i);
    if (g.has(j, i)) {
        ++g.mutualCount;
        ++g.mutualDegree[i];
        ++g.mutualDegree[j];
    }
    ++g.outDegree[i];
    ++g.inDegree[j];
    ++g.inDegreeDist[g.inDegree[j]];
    --g.inDegreeDist[g.inDegree[j] - 1];
    ++g.outDegreeDist[g.outDegree[i]];
    --g.outDegreeDist[g.outDegree[i] - 1];
}

// O(1).
void digraph_remove_arc(Digraph& g, int i, int j) {
    if (i == j || !g.has(i, j)) return;
    --g.arcCount;
    bit_clear(out_row_mut(g, i), j);
    bit_clear(in_row_mut(g, j), i);
    if (g.has(j, i)) {
        --g.mutualCount;
        --g.mutualDegree[i];
        --g.mutualDegree[j];
    }
    --g.outDegree[i];
    --g.inDegree[j];
    ++g.inDegreeDist[g.inDegree[j]];
    --g.inDegreeDist[g.inDegree[j] + 1];
    ++g.outDegreeDist[g.outDegree[i]];
    --g.outDegreeDist[g.outDegree[i] + 1];
}

// O(outdeg(i) + indeg(i) + outdeg(j) + indeg(j) + n/64). Visits only the actors k tied to
// i or j; every other k would contribute nothing. The four cases for the arc i->j:
//   i->k: i sends to both k and j        sharedSenders[k][j], [j][k]
//   k->j: k and i both send to j         sharedReceivers[k][i], [i][k]
//   k->i: the 2-path k->i->j             twoPaths[k][j]
//   j->k: the 2-path i->j->k             twoPaths[i][k]
// k never equals i or j, so the bit (i,j) itself does not matter.
void digraph_update_two_paths(Digraph& g, int i, int j, int adding) {
    const int delta = adding != 0 ? 1 : -1;
    const int words = g.rowWords;
    bit_for_each(g.out_row(i), words, [&](int k) {
        if (k == i || k == j) return;
        bump(g.sharedSenders[k][j], delta);
        bump(g.sharedSenders[j][k], delta);
    });
    bit_for_each(g.in_row(j), words, [&](int k) {
        if (k == i || k == j) return;
        bump(g.sharedReceivers[k][i], delta);
        bump(g.sharedReceivers[i][k], delta);
    });
    bit_for_each(g.in_row(i), words, [&](int k) {
        if (k == i || k == j) return;
        bump(g.twoPaths[k][j], delta);
    });
    std::uint16_t* fromI = g.twoPaths[i];
    bit_for_each(g.out_row(j), words, [&](int k) {
        if (k == i || k == j) return;
        bump(fromI[k], delta);
    });
}

namespace {

// The refusals of a short matrix that live (see ShortMatrixRefusal).
int g_shortMatrixRefusals = 0;

// True when `token` is an integer as "%d" reads one whole: a sign, then digits only.
bool integer_token(std::string_view token) {
    std::size_t p = token.empty() || (token[0] != '+' && token[0] != '-') ? 0 : 1;
    if (p == token.size()) return false;
    for (; p < token.size(); ++p) {
        if (token[p] < '0' || token[p] > '9') return false;
    }
    return true;
}

// The value of an integer token: 0 and 1 as themselves (with any sign and leading zeros),
// every other integer as 2, all of them "no tie".
int entry_value(std::string_view token) {
    std::size_t p = token[0] == '+' || token[0] == '-' ? 1 : 0;
    const bool negative = token[0] == '-';
    while (p + 1 < token.size() && token[p] == '0') ++p;
    if (p + 1 != token.size()) return 2;
    if (token[p] == '0') return 0;
    return token[p] == '1' && !negative ? 1 : 2;
}

}  // namespace

ShortMatrixRefusal::ShortMatrixRefusal() { ++g_shortMatrixRefusals; }
ShortMatrixRefusal::~ShortMatrixRefusal() { --g_shortMatrixRefusals; }
bool ShortMatrixRefusal::active() { return g_shortMatrixRefusals > 0; }

void network_matrix_read(TextReader& reader, int n, const std::function<void(int, int)>& onTie) {
    const std::string& path = reader.name();
    n = std::max(n, 0);
    const long long total = static_cast<long long>(n) * n;
    const std::string file = strprintf("network file \"%s\"", path.c_str());
    long long read = 0;
    // Entries of 1 on the diagonal, and entries other than 0 and 1, with their first place.
    long long diagonalOnes = 0;
    int firstDiagonal = -1, diagonalLine = 0;
    long long otherValues = 0;
    int otherLine = 0, otherRow = 0, otherColumn = 0;
    std::string otherValue;
    // The line structure: the first line holding other than n entries.
    int line = 0, onLine = 0, oddLine = 0, oddCount = 0;
    auto close_line = [&] {
        if (line > 0 && onLine != n && oddLine == 0) {
            oddLine = line;
            oddCount = onLine;
        }
    };
    bool stopped = false;
    for (int i = 0; i < n && !stopped; ++i) {
        for (int j = 0; j < n; ++j) {
            const int at = reader.next_line();
            if (reader.at_end()) {
                // The file ends early: every entry from here on is taken as no tie, unless
                // the caller refuses such a file.
                const std::string what = strprintf("%s line %d: only %lld of %lld entries could be read", file.c_str(),
                                                   at, read, total);
                if (ShortMatrixRefusal::active()) {
                    throw RunError(what + strprintf("; a network of actorCount %d needs %d x %d entries", n, n, n));
                }
                warn(what + "; the rest are taken as no tie");
                stopped = true;
                break;
            }
            const std::size_t where = reader.position();
            const std::string_view token = reader.token();
            // A token that is no integer (a letter, a comma, a decimal number, a stray
            // mark) would shift or end the entries after it: the file cannot be read.
            if (!integer_token(token)) {
                throw RunError(strprintf("%s line %d column %d: \"%s\" is not an entry of a network matrix (an "
                                         "integer, 1 for a tie and 0 for none); the file cannot be read as a "
                                         "network",
                                         file.c_str(), at, reader.column_of(where), echo_token(token).c_str()));
            }
            const int value = entry_value(token);
            ++read;
            if (at != line) {
                close_line();
                line = at;
                onLine = 0;
            }
            ++onLine;
            if (value != 0 && value != 1 && otherValues++ == 0) {
                otherLine = at;
                otherValue = echo_token(token);
                otherRow = i;
                otherColumn = j;
            }
            if (value != 1) continue;
            if (i == j) {
                if (diagonalOnes++ == 0) {
                    firstDiagonal = i;
                    diagonalLine = at;
                }
                continue;
            }
            onTie(i, j);
        }
    }
    if (!stopped) {
        // Anything after the n x n entries means the file holds another network than one
        // of n actors; read row-shifted it would scramble the ties.
        const int surplusLine = reader.next_line();
        long long surplus = 0;
        while (!reader.token().empty()) ++surplus;
        if (surplus > 0) {
            throw RunError(strprintf("%s line %d: %lld entries found, more than the %d x %d = %lld "
                                     "of actorCount %d; it cannot be read as this network",
                                     file.c_str(), surplusLine, read + surplus, n, n, total, n));
        }
        close_line();
        if (oddLine > 0) {
            warn(strprintf("%s line %d: %d entr%s on one line where a row has %d; the entries are "
                           "read in row order regardless",
                           file.c_str(), oddLine, oddCount, oddCount == 1 ? "y" : "ies", n));
        }
    }
    if (otherValues > 0) {
        warn(strprintf("%s line %d: %lld entr%s other than 0 and 1 (first %s, row %d column %d) "
                       "make%s no tie",
                       file.c_str(), otherLine, otherValues, otherValues == 1 ? "y" : "ies",
                       otherValue.c_str(), otherRow, otherColumn, otherValues == 1 ? "s" : ""));
    }
    if (diagonalOnes > 0) {
        warn(strprintf("%s line %d: %lld entr%s of 1 on the diagonal (first for actor %d) make%s "
                       "no self-tie",
                       file.c_str(), diagonalLine, diagonalOnes, diagonalOnes == 1 ? "y" : "ies",
                       firstDiagonal, diagonalOnes == 1 ? "s" : ""));
    }
}

void network_file_read(TextReader& reader, int n, bool directed, const std::function<void(int, int)>& onTie) {
    if (!pajek_text_recognised(reader.text())) {
        network_matrix_read(reader, n, onTie);
        return;
    }
    const PajekNetwork net = pajek_read_text(reader.text(), reader.name(), n, directed, ShortMatrixRefusal::active());
    for (const std::string& w : net.warnings) warn(w);
    for (const auto& [i, j] : net.ties) onTie(i, j);
}

void network_file_read(const std::string& path, int n, bool directed, const std::function<void(int, int)>& onTie,
                       const std::string& field) {
    // Opened once: the format is told from the text read, so that a pipe works too.
    TextReader reader = TextReader::open(path, "network file", field);
    network_file_read(reader, n, directed, onTie);
}

Digraph digraph_read(const std::string& path, int n, int statCount, const std::string& field) {
    Digraph g = digraph_create(n, statCount);
    network_file_read(path, n, true, [&](int i, int j) {
        digraph_add_arc(g, i, j);
        digraph_update_two_paths(g, i, j, 1);
    }, field);
    return g;
}

Digraph digraph_random(Rng& rng, int n, float density, int statCount) {
    rng.reseed();
    Digraph g = digraph_create(n, statCount);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            if (rng_accept(rng, density)) {
                digraph_add_arc(g, i, j);
                digraph_update_two_paths(g, i, j, 1);
            }
        }
    }
    return g;
}

Digraph digraph_from_arc_list(int n, const std::vector<std::pair<int, int>>& arcs, int statCount) {
    Digraph g = digraph_create(n, statCount);
    for (const auto& [i, j] : arcs) {
        if (i == j || g.has(i, j)) continue;
        digraph_add_arc(g, i, j);
        digraph_update_two_paths(g, i, j, 1);
    }
    return g;
}

double digraph_density(const Digraph& g) {
    if (g.n < 2) return 0.0;
    return static_cast<double>(g.arcCount) / g.n / (g.n - 1);
}
