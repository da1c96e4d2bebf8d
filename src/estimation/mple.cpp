/*
 * Fits a logistic regression of ties on change statistics. For each network that the dyad mode
 * admits, the dyads are turned into rows one at a time and merged in a single RowTable, whose
 * distinct rows and weights go to mple_fit_rows. That function selects the columns that can be
 * estimated and runs Newton steps, first without a penalty and, if that fails, again with a ridge.
 * The change vector of the sampler context is scratch space overwritten for each dyad, and the
 * networks are altered briefly while a present tie is evaluated, so the context must not be used
 * by anything else during the pass.
 */
#include "estimation/mple.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "core/wide_draws.h"
#include "network/network_access.h"
#include "sampler/tie_steps.h"

namespace {

// Distinct rows of p doubles with the weights of their ties and empty dyads, found by an
// open-addressing hash table over the rows' bits.
class RowTable {
public:
    // The number of slots starts as a power of two and only doubles, which lets a bit mask stand
    // in for the remainder.
    explicit RowTable(std::size_t p) : p_(p), slots_(1024, kEmpty) {}

    void add(const double* row, double tie, double empty) {
        // Growing first keeps at least half of the slots empty, so the probe below always meets an
        // empty slot and ends. With 1024 slots the table grows once 512 rows are stored.
        if ((rows_ + 1) * 2 > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        std::size_t h = hash(row) & mask;
        for (;; h = (h + 1) & mask) {
            const std::uint32_t r = slots_[h];
            if (r == kEmpty) {
                // The slot holds a row number, not a pointer, so it stays valid when the vectors
                // reallocate. The same number indexes x_ (times p_), ties_ and empties_, which
                // must therefore be extended together.
                slots_[h] = static_cast<std::uint32_t>(rows_);
                x_.insert(x_.end(), row, row + p_);
                ties_.push_back(tie);
                empties_.push_back(empty);
                ++rows_;
                return;
            }
            // Rows are compared bit by bit, so 0.0 and -0.0 would count as different; dyad_row
            // removes negative zeros beforehand.
            if (std::memcmp(&x_[r * p_], row, p_ * sizeof(double)) == 0) {
                ties_[r] += tie;
                empties_[r] += empty;
                return;
            }
        }
    }

    std::size_t rows() const { return rows_; }
    const std::vector<double>& x() const { return x_; }
    const std::vector<double>& ties() const { return ties_; }
    const std::vector<double>& empties() const { return empties_; }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;

    // Two rows with the same hash cost extra probing but are not merged, because add compares the
    // whole row. The multiplication carries differences towards the high bits only, and the shift
    // brings them back down, as the mask keeps just the low ones.
    std::size_t hash(const double* row) const {
        std::uint64_t h = 1469598103934665603ull;
        for (std::size_t k = 0; k < p_; ++k) {
            h ^= std::bit_cast<std::uint64_t>(row[k]);
            h *= 1099511628211ull;
            h ^= h >> 29;
        }
        return static_cast<std::size_t>(h);
    }

    void grow() {
        std::vector<std::uint32_t> bigger(slots_.size() * 2, kEmpty);
        const std::size_t mask = bigger.size() - 1;
        // Stored rows are already distinct, so they are placed again without comparing them, and
        // their numbers stay the same.
        for (std::size_t r = 0; r < rows_; ++r) {
            std::size_t h = hash(&x_[r * p_]) & mask;
            while (bigger[h] != kEmpty) h = (h + 1) & mask;
            bigger[h] = static_cast<std::uint32_t>(r);
        }
        slots_ = std::move(bigger);
    }

    std::size_t p_;
    std::size_t rows_ = 0;
    std::vector<std::uint32_t> slots_;
    std::vector<double> x_, ties_, empties_;
};

// Network types other than the two digraphs are treated as undirected, with each pair taken once
// as i < j.
template <typename Net>
constexpr bool kDirected = std::is_same_v<Net, Digraph> || std::is_same_v<Net, SparseDigraph>;

// The change statistics of the dyad (i, j) of one network into `row` (p entries): the
// network's block and the AB block from the change vector, 0 elsewhere. A tie is taken
// away for the computation and put back.
template <typename Net>
void dyad_row(const SamplerContext<Net>& s, bool inA, int i, int j, bool present, std::vector<double>& row) {
    const ModelCounts& counts = s.stats.counts();
    Net& g = sampler_network(s, inA);
    // In both branches the change is computed with the tie absent, so a row describes the
    // surroundings of the dyad and does not depend on whether the tie is there. The tie must be
    // back before the next dyad, whose statistics may depend on it.
    if (present) {
        sampler_take_tie(g, i, j);
        sampler_tie_change(s, s.change, i, j, inA, false);
        sampler_restore_tie(g, i, j);
    } else {
        sampler_tie_change(s, s.change, i, j, inA, true);
    }
    std::fill(row.begin(), row.end(), 0.0);
    // Columns run A, B, AB. With 3, 2 and 1 statistics, a dyad of B fills columns 3 and 4 and the
    // shared column 5, and leaves 0 to 2 at zero.
    const int offset = inA ? 0 : counts.nA();
    const int size = inA ? counts.nA() : counts.nB();
    // + 0.0 makes a negative zero positive, so that equal rows have equal bits.
    for (int k = offset; k < offset + size; ++k) row[k] = s.change[k] + 0.0;
    const int ab = counts.nA() + counts.nB();
    for (int k = ab; k < ab + counts.nAB(); ++k) row[k] = s.change[k] + 0.0;
}

template <typename Net>
int tie_count(const Net& g) {
    if constexpr (kDirected<Net>) {
        return arc_count(g);
    } else {
        return edge_count(g);
    }
}

template <typename Net>
std::vector<std::pair<int, int>> ties_of(const Net& g) {
    // The ties are copied to a list because dyad_row removes and restores ties, which would
    // disturb a walk over the live rows.
    std::vector<std::pair<int, int>> out;
    out.reserve(static_cast<std::size_t>(tie_count(g)));
    for (int i = 0; i < g.n; ++i) {
        if constexpr (kDirected<Net>) {
            row_for_each(out_row(g, i), [&](int j) { out.emplace_back(i, j); });
        } else {
            row_for_each(neighbour_row(g, i), [&](int j) {
                // An edge appears under both of its ends; this keeps one of the two.
                if (j > i) out.emplace_back(i, j);
            });
        }
    }
    return out;
}

// The rows of one network's dyads.
template <typename Net>
void collect_network(const SamplerContext<Net>& s, bool inA, const MpleSettings& settings, RowTable& table,
                     bool& sampled) {
    const Net& g = sampler_network(s, inA);
    const int n = g.n;
    // The cast comes before the product, so that it is formed in double: 50000 x 49999 already
    // exceeds a 32-bit int.
    const double pairs = static_cast<double>(n) * (n - 1) / (kDirected<Net> ? 1.0 : 2.0);
    std::vector<double> row(static_cast<std::size_t>(s.stats.counts().total()));
    const Net* permitted = s.dyadMode == 3 ? sampler_permitted(s, inA) : nullptr;
    // Mode 3 is enumerated whatever its size, because the sampling below draws from all pairs and
    // would let in dyads that are not permitted.
    if (s.dyadMode == 3 || pairs <= settings.fullDyads) {
        for (int i = 0; i < n; ++i) {
            for (int j = kDirected<Net> ? 0 : i + 1; j < n; ++j) {
                if (i == j) continue;
                if (permitted != nullptr && !permitted->has(i, j)) continue;
                const bool present = g.has(i, j);
                dyad_row(s, inA, i, j, present, row);
                table.add(row.data(), present ? 1.0 : 0.0, present ? 0.0 : 1.0);
            }
        }
        return;
    }
    sampled = true;
    for (const auto& [i, j] : ties_of(g)) {
        dyad_row(s, inA, i, j, true, row);
        table.add(row.data(), 1.0, 0.0);
    }
    const double empties = pairs - tie_count(g);
    if (!(empties > 0.0)) return;
    // With the default settings, 200000 ties ask for 2000000 empty dyads, which is above the
    // minimum. If the network has 1e9 empty dyads, each one drawn weighs 500, and the weights add
    // up to the 1e9 they stand for.
    const double draws = std::min(empties, std::max(settings.leastEmptySample, settings.emptyPerTie * tie_count(g)));
    const double weight = empties / std::floor(draws);
    for (double d = 0; d < std::floor(draws); d += 1.0) {
        int i = 0, j = 0;
        // Pairs are drawn until one is an empty dyad, which gives each empty dyad the same chance.
        // The loop can end because at least one exists, as checked above. Draws are with
        // replacement, and a repeated dyad just adds its weight again.
        do {
            i = rng_mod_wide(s.rng, n);
            j = rng_mod_wide(s.rng, n);
            if constexpr (!kDirected<Net>) {
                if (i > j) std::swap(i, j);
            }
        } while (i == j || g.has(i, j));
        dyad_row(s, inA, i, j, false, row);
        table.add(row.data(), 0.0, weight);
    }
}

template <typename Net>
MpleResult estimate(const SamplerContext<Net>& s, const std::vector<double>& start, const MpleSettings& settings) {
    const auto p = static_cast<std::size_t>(s.stats.counts().total());
    // One table serves both networks, so that they enter a single regression with common AB
    // parameters.
    RowTable table(p);
    bool sampled = false;
    // Mode 1 leaves out network A and mode 2 leaves out B; other modes use both.
    if (s.dyadMode != 1) collect_network(s, true, settings, table, sampled);
    if (s.dyadMode != 2) collect_network(s, false, settings, table, sampled);
    MpleResult r = mple_fit_rows(table.x(), p, table.ties(), table.empties(), start, settings);
    r.sampled = sampled;
    return r;
}

// Computes log(1 + exp(eta)) with an exponent that is not positive in either branch. At eta = 800
// a direct exp would overflow, while this gives 800.
double softplus(double eta) { return eta > 0.0 ? eta + std::log1p(std::exp(-eta)) : std::log1p(std::exp(eta)); }

// Cholesky solution of the q x q system a x = b in place in b; false when a is not
// positive definite.
bool cholesky_solve(std::vector<double> a, std::size_t q, std::vector<double>& b) {
    // Overwrites the lower triangle of the local copy with the factor L, column by column. A pivot
    // that is zero, negative or NaN ends the attempt with b still untouched.
    for (std::size_t j = 0; j < q; ++j) {
        double d = a[j * q + j];
        for (std::size_t k = 0; k < j; ++k) d -= a[j * q + k] * a[j * q + k];
        if (!(d > 0.0) || !std::isfinite(d)) return false;
        d = std::sqrt(d);
        a[j * q + j] = d;
        for (std::size_t i = j + 1; i < q; ++i) {
            double v = a[i * q + j];
            for (std::size_t k = 0; k < j; ++k) v -= a[i * q + k] * a[j * q + k];
            a[i * q + j] = v / d;
        }
    }
    // Forward substitution solves L y = b, then the loop after it solves L' x = y from the last
    // entry upwards, both in place.
    for (std::size_t i = 0; i < q; ++i) {
        double v = b[i];
        for (std::size_t k = 0; k < i; ++k) v -= a[i * q + k] * b[k];
        b[i] = v / a[i * q + i];
    }
    for (std::size_t i = q; i-- > 0;) {
        double v = b[i];
        for (std::size_t k = i + 1; k < q; ++k) v -= a[k * q + i] * b[k];
        b[i] = v / a[i * q + i];
    }
    return true;
}

// A separated statistic sends its estimate this far from the start before it is stopped.
constexpr double kSeparated = 50.0;

struct Fit {
    bool ok = false;
    int iterations = 0;
    double value = 0.0;
    std::vector<double> theta;
};

// Newton-Raphson with step halving on the fitted columns, maximising the log pseudo-
// likelihood less lambda / 2 |theta - start|^2.
Fit newton(const std::vector<double>& x, std::size_t p, const std::vector<double>& w1, const std::vector<double>& w0,
           const std::vector<double>& start, const std::vector<std::size_t>& cols, double lambda, int maxIterations) {
    const std::size_t rows = w1.size();
    const std::size_t q = cols.size();
    Fit f;
    f.theta = start;
    auto objective = [&](const std::vector<double>& theta) {
        double v = 0.0;
        for (std::size_t r = 0; r < rows; ++r) {
            double eta = 0.0;
            for (std::size_t c : cols) eta += theta[c] * x[r * p + c];
            // The binomial log-likelihood of a row: with 3 ties, 1 empty dyad and eta = 0 it is -4
            // log 2, about -2.77.
            v += w1[r] * eta - (w1[r] + w0[r]) * softplus(eta);
        }
        for (std::size_t c : cols) v -= 0.5 * lambda * (theta[c] - start[c]) * (theta[c] - start[c]);
        return v;
    };
    f.value = objective(f.theta);
    std::vector<double> g(q), h(q * q), row(q);
    for (f.iterations = 1; f.iterations <= maxIterations; ++f.iterations) {
        std::fill(g.begin(), g.end(), 0.0);
        std::fill(h.begin(), h.end(), 0.0);
        for (std::size_t r = 0; r < rows; ++r) {
            double eta = 0.0;
            for (std::size_t k = 0; k < q; ++k) {
                row[k] = x[r * p + cols[k]];
                eta += f.theta[cols[k]] * row[k];
            }
            const double mu = 1.0 / (1.0 + std::exp(-eta));
            const double total = w1[r] + w0[r];
            // The same row with weights 3 and 1 at eta = 0 has mu = 0.5, resid = 3 - 2 = 1 and
            // curv = 4 x 0.25 = 1. The matrix h collects the negative second derivatives, so
            // solving h step = g points uphill.
            const double resid = w1[r] - total * mu;
            const double curv = total * mu * (1.0 - mu);
            for (std::size_t a = 0; a < q; ++a) {
                if (row[a] == 0.0) continue;
                g[a] += resid * row[a];
                for (std::size_t b = 0; b <= a; ++b) h[a * q + b] += curv * row[a] * row[b];
            }
        }
        for (std::size_t a = 0; a < q; ++a) {
            g[a] -= lambda * (f.theta[cols[a]] - start[cols[a]]);
            h[a * q + a] += lambda;
            for (std::size_t b = 0; b < a; ++b) h[b * q + a] = h[a * q + b];
        }
        std::vector<double> step = g;
        // Collinear columns or vanishing curvature make h singular. Returning with ok still false
        // is what makes the caller try the ridge.
        if (!cholesky_solve(h, q, step)) return f;
        double full = 0.0;
        for (double v : step) full = std::max(full, std::fabs(v));
        double scale = 1.0;
        std::vector<double> next = f.theta;
        double value = 0.0;
        bool better = false;
        // Halves the step until the objective is finite and no lower than before, so an accepted
        // step cannot make the fit worse. Equality must pass, since close to the maximum rounding
        // can hide the gain.
        for (int halving = 0; halving < 40; ++halving) {
            for (std::size_t k = 0; k < q; ++k) next[cols[k]] = f.theta[cols[k]] + scale * step[k];
            value = objective(next);
            if (std::isfinite(value) && value >= f.value) {
                better = true;
                break;
            }
            scale *= 0.5;
        }
        if (!better) {
            // No step improves: at the maximum up to rounding when the step is tiny.
            f.ok = full < 1e-6;
            return f;
        }
        // The size of the step actually taken, after halving; convergence is judged on this and
        // not on the full step.
        const double largest = scale * full;
        f.theta = next;
        f.value = value;
        for (std::size_t c : cols) {
            // Leaves ok false, so an estimate running off towards infinity is abandoned rather
            // than followed until the iterations run out.
            if (!std::isfinite(f.theta[c]) || std::fabs(f.theta[c] - start[c]) > kSeparated) return f;
        }
        if (largest < 1e-9) {
            f.ok = true;
            return f;
        }
    }
    return f;
}

}  // namespace

MpleResult mple_fit_rows(const std::vector<double>& x, std::size_t p, const std::vector<double>& ties,
                         const std::vector<double>& empties, const std::vector<double>& start,
                         const MpleSettings& settings) {
    MpleResult r;
    r.theta = start;
    r.fitted.assign(p, false);
    r.rows = ties.size();
    for (std::size_t i = 0; i < ties.size(); ++i) r.dyads += ties[i] + empties[i];
    std::vector<std::size_t> cols;
    // A column that is zero in every row would put a zero row and column into h and make the
    // factorisation fail, so it is dropped here and its parameter stays at the start.
    for (std::size_t c = 0; c < p; ++c) {
        for (std::size_t i = 0; i < r.rows; ++i) {
            if (x[i * p + c] != 0.0) {
                r.fitted[c] = true;
                break;
            }
        }
        if (r.fitted[c]) cols.push_back(c);
    }
    // ok is still false here, so the caller gets the start back, along with the row and dyad
    // counts.
    if (cols.empty() || start.size() != p) return r;
    Fit f = newton(x, p, ties, empties, start, cols, 0.0, settings.maxIterations);
    if (!f.ok) {
        // A ridge of a thousandth of the mean curvature at the start holds separated
        // estimates finite and moves the others little.
        double trace = 0.0;
        for (std::size_t i = 0; i < r.rows; ++i) {
            double eta = 0.0;
            for (std::size_t c : cols) eta += start[c] * x[i * p + c];
            const double mu = 1.0 / (1.0 + std::exp(-eta));
            for (std::size_t c : cols) trace += (ties[i] + empties[i]) * mu * (1.0 - mu) * x[i * p + c] * x[i * p + c];
        }
        // A trace of 6000 over 3 columns gives a lambda of 2. The lower bound keeps lambda
        // positive when the curvature at the start is almost nil, so that h can still be
        // factorised.
        const double lambda = std::max(1e-6, 1e-3 * trace / static_cast<double>(cols.size()));
        // Starts again from start, not from where the first fit stopped, which may be far out.
        f = newton(x, p, ties, empties, start, cols, lambda, settings.maxIterations);
        r.ridge = true;
    }
    r.iterations = f.iterations;
    r.logPseudoLikelihood = f.value;
    bool finite = true;
    for (double v : f.theta) finite = finite && std::isfinite(v);
    // The second fit can fail as well; theta then remains the start that was set at the top.
    if (f.ok && finite) {
        r.ok = true;
        r.theta = f.theta;
    }
    return r;
}

// The four overloads are the only way in from other files, since the template behind them has
// internal linkage.
MpleResult mple_estimate(const SamplerContext<Digraph>& s, const std::vector<double>& start,
                         const MpleSettings& settings) {
    return estimate(s, start, settings);
}
MpleResult mple_estimate(const SamplerContext<Graph>& s, const std::vector<double>& start,
                         const MpleSettings& settings) {
    return estimate(s, start, settings);
}
MpleResult mple_estimate(const SamplerContext<SparseDigraph>& s, const std::vector<double>& start,
                         const MpleSettings& settings) {
    return estimate(s, start, settings);
}
MpleResult mple_estimate(const SamplerContext<SparseGraph>& s, const std::vector<double>& start,
                         const MpleSettings& settings) {
    return estimate(s, start, settings);
}
