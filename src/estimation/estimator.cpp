// The three phases of an estimation run, written once for both network kinds.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "core/file_output.h"
#include "core/interrupt.h"
#include "estimation/estimation.h"
#include "estimation/mcmc_diagnostics.h"
#include "estimation/pair_census.h"
#include "network/network_access.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "sampler/chains.h"
#include "sampler/sampler_check.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The report of one run: lines to the console ("C"), to the `estimation` file ("F") or to
// both, the console first. The file is opened for appending when a phase starts and closed
// when it ends; failures to open or write it are RunErrors naming it.
class Report {
public:
    Report(Console& console, const std::string& path) : console_(console), path_(path) {}
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    ~Report() {
        if (file_ != nullptr) std::fclose(file_);
    }

    void open() {
        file_ = file_output_open(path_.c_str(), "a");
        if (file_ == nullptr) {
            throw RunError(strprintf("cannot open output file %s for appending: %s", path_.c_str(),
                                     std::strerror(errno)));
        }
    }
    void close() {
        std::FILE* f = file_;
        file_ = nullptr;
        const bool ok = std::ferror(f) == 0;
        if (std::fclose(f) != 0 || !ok) {
            throw RunError(strprintf("cannot write output file %s: %s", path_.c_str(), std::strerror(errno)));
        }
    }

    void c(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, fmt);
        console_.vprint(fmt, args);
        va_end(args);
    }
    void f(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, fmt);
        std::vfprintf(file_, fmt, args);
        va_end(args);
    }
    void cf(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, fmt);
        va_list copy;
        va_copy(copy, args);
        console_.vprint(fmt, args);
        std::vfprintf(file_, fmt, copy);
        va_end(copy);
        va_end(args);
    }
    void f_text(const std::string& text) { std::fwrite(text.data(), 1, text.size(), file_); }

    // fmt (one double) for every value, to the file, the console or both.
    void f_values(const char* fmt, const std::vector<double>& v) {
        for (double x : v) std::fprintf(file_, fmt, x);
    }
    void c_values(const char* fmt, const std::vector<double>& v) {
        for (double x : v) console_.print(fmt, x);
    }
    void cf_values(const char* fmt, const std::vector<double>& v) {
        for (double x : v) {
            console_.print(fmt, x);
            std::fprintf(file_, fmt, x);
        }
    }

private:
    Console& console_;
    std::string path_;
    std::FILE* file_ = nullptr;
};

bool all_finite(const std::vector<double>& v) {
    for (double x : v) {
        if (!std::isfinite(x)) return false;
    }
    return true;
}

bool all_finite(const Matrix<double>& m) { return all_finite(m.data()); }

// mean = the column means of Z; then Z is centred on them and C = Z'Z / rows.
// O(rows x p^2).
void covariance(Matrix<double>& Z, std::vector<double>& mean, Matrix<double>& C) {
    const int rows = Z.rows();
    const int p = Z.cols();
    for (int i = 0; i < p; ++i) mean[i] /= rows;
    for (int s = 0; s < rows; ++s) {
        double* z = Z[s];
        for (int i = 0; i < p; ++i) z[i] -= mean[i];
    }
    for (int s = 0; s < rows; ++s) {
        const double* z = Z[s];
        for (int i = 0; i < p; ++i) {
            double* c = C[i];
            const double zi = z[i];
            for (int k = 0; k < p; ++k) c[k] += zi * z[k];
        }
    }
    for (double& c : C.data()) c /= rows;
}

// One trace row: run, phase, subphase, step and the values; nothing allocated.
void trace_row(const EstimationTrace* trace, int phase, int subphase, std::int64_t step,
               const std::vector<double>& values) {
    if (trace == nullptr || trace->file == nullptr) return;
    std::fprintf(trace->file, "%d\t%d\t%d\t%lld", trace->run, phase, subphase, static_cast<long long>(step));
    for (double x : values) std::fprintf(trace->file, "\t%.10g", x);
    std::fputc('\n', trace->file);
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// True when some statistic has the same value in every row of Z (before centring).
bool has_constant_column(const Matrix<double>& Z) {
    for (int i = 0; i < Z.cols(); ++i) {
        bool varies = false;
        for (int s = 1; s < Z.rows() && !varies; ++s) varies = Z[s][i] != Z[0][i];
        if (!varies) return true;
    }
    return false;
}

// The largest |(C D - I)[i][k]|: how far D is from an inverse of C. O(p^3).
double inverse_residual(const Matrix<double>& C, const Matrix<double>& D) {
    const int p = C.rows();
    double worst = 0.0;
    for (int i = 0; i < p; ++i) {
        for (int k = 0; k < p; ++k) {
            double sum = i == k ? -1.0 : 0.0;
            for (int j = 0; j < p; ++j) sum += C[i][j] * D[j][k];
            worst = std::fmax(worst, std::fabs(sum));
        }
    }
    return worst;
}

// A phase-1 inverse is used only when it truly inverts C. Rounding leaves residuals of
// about 1e-16 times the condition number (near 1e-10 for seventeen statistics of an
// undirected model on 40 actors); linearly dependent statistics, whose matrix is singular
// up to rounding, leave residuals of order 1.
constexpr double kInverseTolerance = 1e-3;

// d = dB unless dB is below dA; N1 = n x n x c x d x (1 - d).
template <typename Net>
double step_proposals(const EstimationRun<Net>& run) {
    const SamplerContext<Net>& s = run.sampler;
    const double dA = network_density(s.A);
    const double dB = network_density(s.B);
    const double d = dB < dA ? dA : dB;
    if (run.settings.proposalsPerStep > 0.0) return run.settings.proposalsPerStep;
    return estimation_proposals_per_step(s.A.n, run.settings.multiplicationFactor, d);
}

// nkmin of subphase k: 2^(4k/3) x (p + 7); the subphase runs at most nkmin + 200 iterations.
double subphase_min(int k, int p) { return std::pow(2.0, 4.0 * k / 3.0) * (p + 7); }

// Iterations and proposals are counted in 64 bits; a count from 2^62 on could not be
// finished (nor counted) and is refused up front.
constexpr double kMaxCount = 4611686018427387904.0;

template <typename Net>
void check_run(const EstimationRun<Net>& run) {
    const EstimationSettings& settings = run.settings;
    if (settings.phase3Steps < 1) {
        throw FieldError("phase3Steps", strprintf("estimation setting phase3Steps is %d; phase 3 needs at least 1 step",
                                 settings.phase3Steps));
    }
    const int p = run.sampler.stats.counts().total();
    if (settings.subphaseCount > 0 && !(subphase_min(settings.subphaseCount - 1, p) + 200.0 < kMaxCount)) {
        throw FieldError("subphaseCount", strprintf("estimation setting subphaseCount is %d; its last subphase would run "
                                 "%g iterations, more than a run can count",
                                 settings.subphaseCount, subphase_min(settings.subphaseCount - 1, p) + 200.0));
    }
    const double proposals = step_proposals(run);
    if (proposals >= kMaxCount) {
        throw FieldError("multiplicationFactor", strprintf("estimation setting multiplicationFactor is %d; with %d actors a step "
                                 "would make %g proposals, more than a run can count",
                                 settings.multiplicationFactor, run.sampler.A.n, proposals));
    }
    if (proposals > 0.0) sampler_check_selector(run.sampler, settings.samplerVariant);
}

// ---- The phases of one run ------------------------------------------------------------
//
// Each phase is a function of its own with its report beside it. A run shares them the
// state below: the run, its chains, the observed statistics, the proposals per step and the
// report. Chains step in rounds (sampler/chains.h): in phases 1 and 3 step s of the phase is
// done by chain s mod K, each chain going on from where its previous step left it, and the
// rows are read back in step order; in phase 2 every iteration advances every chain by one
// step and the update takes the mean of the chains' statistics, summed in chain order. With
// one chain each phase is the single sequence of steps it always was.

template <typename Net>
struct RunPhases {
    const EstimationRun<Net>& run;
    ChainSet<Net>& chains;
    const ModelCounts& counts;
    int p = 0;
    double N1 = 0.0;  // proposals per step
    SamplerStep<Net> step = nullptr;
    ProgressLine* progress = nullptr;  // null when none is shown
    Report& report;
    EstimationRunRecord* record = nullptr;
    std::vector<double> obs;
    std::vector<ChainOutput> outputs;  // of the last round, chain by chain
    std::vector<std::vector<double>> chainRows;  // phase 3: each chain's rows, p values each
    Clock::time_point phaseStart = Clock::now();
    // A pair-local model's census: a step is one exact draw of it into the chain's
    // statistic vectors, the networks left as they are; null when steps are proposals.
    const PairCensus* census = nullptr;
};

// ceil(N1) proposals on chain s: the sampler's cost per proposal times ceil(N1). Or one
// census draw at the current parameters from the chain's generator: O(S p).
template <typename Net>
void run_step(const RunPhases<Net>& ph, const SamplerContext<Net>& s) {
    // A request to stop is honoured between steps, and within a long step every 2^20
    // proposals (a chain on a worker thread throws there too; the pool hands it on).
    interrupt_check();
    if (ph.census != nullptr) {
        pair_census_draw(*ph.census, s.stats.params, s.rng, s.A.stats, s.B.stats, s.cross);
        return;
    }
    for (std::int64_t k = 0; static_cast<double>(k) < ph.N1; ++k) {
        ph.step(s);
        if ((k & 0xfffff) == 0xfffff) interrupt_check();
    }
}

// The statistic vector of chain s appended to `out`. O(p).
template <typename Net>
void append_stats(const RunPhases<Net>& ph, const SamplerContext<Net>& s, std::vector<double>& out) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(ph.p));
    for (int k = 0; k < ph.counts.nA(); ++k) out[at + k] = s.A.stats[static_cast<std::size_t>(k)];
    for (int k = 0; k < ph.counts.nB(); ++k) out[at + ph.counts.nA() + k] = s.B.stats[static_cast<std::size_t>(k)];
    const std::size_t ab = at + static_cast<std::size_t>(ph.counts.nA() + ph.counts.nB());
    for (int k = 0; k < ph.counts.nAB(); ++k) out[ab + k] = s.cross[static_cast<std::size_t>(k)];
}

// Phases 1 and 3: steps first .. first + rows - 1 of the phase shared over the chains, the
// statistics after each one row of Z in step order and added to `mean` (a sum until the
// covariance divides it); phase 3 traces every row and appends each chain's rows, in its
// own order, to ph.chainRows.
template <typename Net>
Matrix<double> sample_statistics(RunPhases<Net>& ph, int first, int rows, int phase, std::vector<double>& mean) {
    const int p = ph.p;
    const int K = ph.chains.size();
    const int end = first + rows;
    Matrix<double> Z(rows, p, 0.0);
    ProgressLine* progress = ph.progress;
    if (progress != nullptr) progress->start(phase == 1 ? "phase 1" : "phase 3", -1, rows, "steps", ph.N1);
    ph.chains.run(
        [&](int c, ChainOutput& out) {
            const SamplerContext<Net>& s = ph.chains[c];
            const long long mine = chain_item_count(end, c, K) - chain_item_count(first, c, K);
            out.numbers.clear();
            out.numbers.reserve(static_cast<std::size_t>(mine) * static_cast<std::size_t>(p));
            for (long long k = 0; k < mine; ++k) {
                run_step(ph, s);
                append_stats(ph, s, out.numbers);
                // Chain 0 alone draws the line, for all: its steps times the chains.
                if (c == 0 && progress != nullptr) {
                    progress->update(static_cast<double>(std::min<long long>((k + 1) * K, rows)));
                }
            }
        },
        ph.outputs);
    std::vector<double> z(static_cast<std::size_t>(p));
    for (int row = 0; row < rows; ++row) {
        const int step = first + row;
        const int c = chain_of_item(step, K);
        const long long index = step / K - chain_item_count(first, c, K);
        const double* from = ph.outputs[static_cast<std::size_t>(c)].numbers.data() +
                             static_cast<std::size_t>(index) * static_cast<std::size_t>(p);
        double* zr = Z[row];
        for (int j = 0; j < p; ++j) {
            zr[j] = from[j];
            z[j] = from[j];
            mean[j] += from[j];
        }
        if (phase == 3) trace_row(ph.run.trace, 3, 0, step + 1, z);
    }
    if (phase == 3) {
        ph.chainRows.resize(static_cast<std::size_t>(K));
        for (int c = 0; c < K; ++c) {
            const std::vector<double>& v = ph.outputs[static_cast<std::size_t>(c)].numbers;
            std::vector<double>& rowsOfChain = ph.chainRows[static_cast<std::size_t>(c)];
            rowsOfChain.insert(rowsOfChain.end(), v.begin(), v.end());
        }
    }
    if (progress != nullptr) progress->clear();
    return Z;
}

// The chains' mean statistic vector after a round whose outputs each hold one vector:
// chain 0's own with one chain, else the sum in chain order divided by K. O(K p).
template <typename Net>
void chains_mean(const RunPhases<Net>& ph, std::vector<double>& z) {
    const int K = ph.chains.size();
    const std::vector<double>& first = ph.outputs[0].numbers;
    for (int j = 0; j < ph.p; ++j) z[j] = first[j];
    if (K == 1) return;
    for (int c = 1; c < K; ++c) {
        const std::vector<double>& v = ph.outputs[static_cast<std::size_t>(c)].numbers;
        for (int j = 0; j < ph.p; ++j) z[j] += v[j];
    }
    for (int j = 0; j < ph.p; ++j) z[j] /= K;
}

// A degenerate model ends the run in phase 1 or 2: the record says so, and why, and the
// report.
template <typename Net>
bool degenerate_end(RunPhases<Net>& ph, int phase, const std::string& reason) {
    if (ph.record != nullptr) {
        ph.record->degenerate = true;
        ph.record->degenerateReason = reason;
        ph.record->observed = ph.obs;
        ph.record->maxAbsT = kNaN;
        ph.record->overallRatio = kNaN;
        ph.record->seconds[static_cast<std::size_t>(phase - 1)] = seconds_since(ph.phaseStart);
    }
    ph.report.cf("Degenerate Model!\n");
    ph.report.close();
    return false;
}

// Phase 1: 3p + 7 steps (or the automatic mode's more) at the starting values and the
// inverse D of their covariance
// matrix, into D. False after a degenerate model (reported, the file closed).
template <typename Net>
bool phase1(RunPhases<Net>& ph, Matrix<double>& D) {
    const int p = ph.p;
    Report& r = ph.report;
    const ParamVector& theta = ph.run.params;
    const int N = std::max(3 * p + 7, ph.run.settings.phase1Steps);
    r.cf("Phase1 Started with the following setup:\n");
    r.cf("* a = %f\n* num of steps = %d\n* num of iterations in each step = %f\n"
         "*************************************\n",
         static_cast<double>(ph.run.settings.initialGain), N, ph.N1);
    std::vector<double> mean(static_cast<std::size_t>(p), 0.0);
    Matrix<double> Z = sample_statistics(ph, 0, N, 1, mean);
    r.c("end phase1 simulation\n");
    const bool constant = has_constant_column(Z);
    covariance(Z, mean, D);
    r.f("mean statistics in phase1:");
    r.f_values("%f ", mean);
    r.f("\n");
    r.c("mean statistics in phase1:");
    r.c_values("%f ", mean);
    r.c("\n");

    // A statistic that never varied, values that are not finite, a zero pivot or an
    // inverse that does not invert C: the model is degenerate.
    bool degenerate = constant || !all_finite(D);
    if (!degenerate) {
        const Matrix<double> covarianceCopy = D;
        degenerate = !matrix_invert_gauss_jordan(D, p) || !all_finite(D) ||
                     inverse_residual(covarianceCopy, D) > kInverseTolerance;
    }
    if (degenerate) {
        std::string reason;
        if (ph.record != nullptr) {
            ph.record->degeneracy = estimation_phase1_degeneracy(Z);
            reason = estimation_degeneracy_text(ph.record->degeneracy, ph.record->labels, N);
        }
        return degenerate_end(ph, 1, reason);
    }
    if (ph.record != nullptr) ph.record->seconds[0] = seconds_since(ph.phaseStart);
    ph.phaseStart = Clock::now();
    r.c("END PHASE1 parameter:");
    r.c_values("%f ", theta);
    r.c("\n");
    r.f("END PHASE1 parameter:");
    r.f_values("%f ", theta);
    r.f("\n");
    r.close();
    return true;
}

// Phase 2: subphases of updates with a halving gain, theta moved in place. False after an
// update that left the finite range (theta back at `start`, reported, the file closed).
template <typename Net>
bool phase2(RunPhases<Net>& ph, const Matrix<double>& D, const ParamVector& start) {
    const int p = ph.p;
    const EstimationSettings& settings = ph.run.settings;
    ParamVector& theta = ph.run.params;
    Report& r = ph.report;
    ProgressLine* progress = ph.progress;
    r.open();
    r.cf("Phase 2 started\n");
    // z: the chains' mean statistics after the last round; zprev: before it.
    std::vector<double> z(static_cast<std::size_t>(p));
    std::vector<double> zprev(static_cast<std::size_t>(p));
    std::vector<double> ssp(static_cast<std::size_t>(p), 0.0);
    std::vector<double> thetaSum(static_cast<std::size_t>(p), 0.0);
    ph.chains.run(
        [&](int c, ChainOutput& out) {
            out.numbers.clear();
            append_stats(ph, ph.chains[c], out.numbers);
        },
        ph.outputs);
    chains_mean(ph, z);
    // One iteration's round: a step of every chain and its statistics. The outputs keep
    // their room, so that a round allocates nothing after the first.
    const ChainWork iteration = [&](int c, ChainOutput& out) {
        const SamplerContext<Net>& s = ph.chains[c];
        run_step(ph, s);
        out.numbers.clear();
        append_stats(ph, s, out.numbers);
    };
    float a = settings.initialGain;
    for (int k = 0; k < settings.subphaseCount; ++k) {
        if (k == 1) a *= 2.0f;
        if (k < settings.phase2FirstSubphase) {
            a *= 0.5f;
            continue;
        }
        r.cf("\n\nSubphase %d started with a valued %f\n", k, static_cast<double>(a));
        // The automatic mode's last subphase, whose average is the estimate, may take longer
        // steps than the others.
        if (k == settings.subphaseCount - 1 && settings.phase2LastProposalsPerStep > 0.0) {
            ph.N1 = settings.phase2LastProposalsPerStep;
        }
        const double nkmin = subphase_min(k, p);
        const double nkmax = nkmin + 200.0;
        r.c("nkmin==%f\n", nkmin);
        r.c("nkmax==%f\n", nkmax);

        std::int64_t i = 0;
        bool finite = true;
        if (progress != nullptr) progress->start("phase 2", k, std::ceil(nkmax), "steps", ph.N1);
        // Per iteration: a step of every chain, then O(p^2) for the update and O(K p) besides.
        for (; static_cast<double>(i) < nkmax; ++i) {
            if (static_cast<double>(i) > nkmin && estimation_all_negative(p, ssp)) break;
            zprev.swap(z);
            ph.chains.run(iteration, ph.outputs);
            chains_mean(ph, z);
            estimation_update_parameters(theta, z, ph.obs, D, a);
            if (!all_finite(theta)) {
                finite = false;
                break;
            }
            estimation_accumulate_products(zprev, z, ph.obs, ssp);
            for (int j = 0; j < p; ++j) thetaSum[j] += theta[j];
            trace_row(ph.run.trace, 2, k, i + 1, theta);
            if (progress != nullptr) progress->update(static_cast<double>(i + 1));
        }
        if (progress != nullptr) progress->clear();
        if (finite && k >= 1) {
            for (int j = 0; j < p; ++j) finite = finite && std::isfinite(thetaSum[j] / static_cast<double>(i));
        }
        if (!finite) {
            // The updates left the range of numbers: the same outcome as a degenerate
            // phase 1, the starting values kept.
            warn(strprintf("estimation: the parameters left the finite range in subphase %d of "
                           "phase 2; the run ends as a degenerate model",
                           k));
            theta = start;
            return degenerate_end(ph, 2, strprintf("the parameters left the finite range in subphase %d of phase 2", k));
        }

        r.f("ssp: ");
        r.f_values("%f ", ssp);
        r.cf("\nSubphase %d has gone up to %lld steps\n", k, static_cast<long long>(i));
        r.cf("Parameter after Subphase %d:", k);
        for (int j = 0; j < p; ++j) {
            if (k >= 1) theta[j] = thetaSum[j] / static_cast<double>(i);
            thetaSum[j] = 0.0;
            ssp[j] = 0.0;
            r.cf("%8.5f ", theta[j]);
        }
        r.cf("\n");
        a *= 0.5f;
    }
    r.cf("END PHASE2 parameter:");
    r.cf_values("%f ", theta);
    r.cf("\n");
    r.close();
    if (ph.record != nullptr) ph.record->seconds[1] = seconds_since(ph.phaseStart);
    ph.phaseStart = Clock::now();
    return true;
}

// Phase 3: N3 steps at the final values, the t-ratios and standard errors, the summary.
// True when the run converged.
template <typename Net>
bool phase3(RunPhases<Net>& ph) {
    const int p = ph.p;
    const ParamVector& theta = ph.run.params;
    const StatContext& stats = ph.run.sampler.stats;
    const std::vector<double>& obs = ph.obs;
    Report& r = ph.report;
    r.open();
    const EstimationSettings& settings = ph.run.settings;
    int N3 = settings.phase3Steps;
    std::vector<double> mean(static_cast<std::size_t>(p), 0.0);
    Matrix<double> C(p, p, 0.0);
    r.cf("Phase3 Started with the following setup:\n");
    r.cf("* num of steps = %d\n* num of iterations in each step = %f\n"
         "****************************************\n",
         N3, ph.N1);
    std::vector<double> variance(static_cast<std::size_t>(p));
    std::vector<double> t(static_cast<std::size_t>(p));
    std::vector<double> se(static_cast<std::size_t>(p));
    std::vector<double> tau(static_cast<std::size_t>(p));
    bool inverted = false;
    {
        Matrix<double> Z = sample_statistics(ph, 0, N3, 3, mean);
        // tau of every statistic from the chains' own series together, centred on their
        // common mean (mcmc_autocorrelation_time_pooled): the chains of a phase 3 are a
        // few hundred steps each, and each centred on its own mean would read tau short by
        // about 6 tau / n. One chain: its own series.
        std::vector<const double*> firsts;
        std::vector<std::size_t> lengths;
        auto measure_noise = [&] {
            double worst = 0.0;
            for (int i = 0; i < p; ++i) {
                firsts.clear();
                lengths.clear();
                for (const std::vector<double>& rows : ph.chainRows) {
                    firsts.push_back(rows.data() + i);
                    lengths.push_back(rows.size() / static_cast<std::size_t>(p));
                }
                tau[i] = mcmc_autocorrelation_time_pooled(firsts, lengths, static_cast<std::size_t>(p));
                if (std::isfinite(tau[i])) worst = std::fmax(worst, tau[i]);
            }
            return worst;
        };
        double worstTau = measure_noise();
        // The automatic mode lengthens phase 3 until sqrt(tau / N3) is at most the target
        // for every statistic, a tenth more steps than the measured tau asks for; the
        // chains go on where they stopped.
        for (int round = 0; round < 3 && settings.phase3McError > 0.0 && N3 < settings.phase3MaxSteps; ++round) {
            const double error = std::sqrt(worstTau / N3);
            if (!(error > settings.phase3McError)) break;
            const double wanted = std::ceil(1.1 * worstTau / (settings.phase3McError * settings.phase3McError));
            const int target = static_cast<int>(std::fmin(wanted, static_cast<double>(settings.phase3MaxSteps)));
            if (target <= N3) break;
            r.c("phase 3 goes on to %d steps: the largest Monte Carlo error of a t-ratio is %.3f after %d\n", target,
                error, N3);
            Matrix<double> more = sample_statistics(ph, N3, target - N3, 3, mean);
            Matrix<double> longer(target, p, 0.0);
            std::copy(Z.data().begin(), Z.data().end(), longer.data().begin());
            std::copy(more.data().begin(), more.data().end(),
                      longer.data().begin() + static_cast<std::ptrdiff_t>(Z.data().size()));
            Z = std::move(longer);
            N3 = target;
            worstTau = measure_noise();
        }
        covariance(Z, mean, C);
        r.cf("mean statistics in phase3:");
        r.cf_values("%f ", mean);
        r.cf("\n");
        for (int i = 0; i < p; ++i) variance[i] = C[i][i];
        inverted = matrix_invert_gauss_jordan(C, p);
    }

    for (int i = 0; i < p; ++i) {
        t[i] = estimation_t_ratio(obs[i], mean[i], variance[i]);
        // The standard error is undefined when the phase-3 matrix could not be inverted.
        const double v = C[i][i];
        se[i] = inverted && v >= 0.0 && std::isfinite(v) ? std::sqrt(v) : kNaN;
    }
    const bool converged = estimation_converged(t);
    if (EstimationRunRecord* record = ph.record; record != nullptr) {
        record->converged = converged;
        record->maxAbsT = estimation_max_abs_t(t);
        record->observed = obs;
        record->estimate = theta;
        record->se = se;
        record->t = t;
        record->mean = mean;
        record->covariance = C.data();
        if (!inverted) std::fill(record->covariance.begin(), record->covariance.end(), kNaN);
        record->overallRatio = inverted ? estimation_overall_ratio(obs, mean, C) : kNaN;
        record->autocorrelation = tau;
        record->phase3Steps = N3;
        record->proposalsPerStep = ph.N1;
        record->phase2FirstSubphase = ph.run.settings.phase2FirstSubphase;
        for (int i = 0; i < p; ++i) {
            record->ess.push_back(mcmc_effective_size(tau[i], static_cast<std::size_t>(N3)));
            record->mcError.push_back(mcmc_t_ratio_error(tau[i], static_cast<std::size_t>(N3)));
        }
        // The chains' agreement, statistic by statistic, with two chains or more.
        record->rhat.clear();
        if (ph.chains.size() >= 2) {
            for (int i = 0; i < p; ++i) {
                std::vector<std::vector<double>> series;
                for (const std::vector<double>& rows : ph.chainRows) {
                    std::vector<double>& one = series.emplace_back();
                    for (std::size_t k = static_cast<std::size_t>(i); k < rows.size(); k += static_cast<std::size_t>(p)) {
                        one.push_back(rows[k]);
                    }
                }
                record->rhat.push_back(mcmc_rhat(series));
            }
        }
        record->phase3Chains.clear();
        for (int c = 0; c < ph.chains.size(); ++c) {
            record->phase3Chains.push_back({c, std::move(ph.chainRows[static_cast<std::size_t>(c)])});
        }
    }
    if (!inverted) {
        warn("estimation: the phase-3 covariance matrix is singular; the standard errors are "
             "undefined (nan)");
    }

    r.c("*************\n");
    r.c("t-statistics: ");
    r.c_values("%8.5f ", t);
    r.c("\n");
    r.c("*********************************\n");
    r.f("NOTE: t-statistics = (observation - sample mean)/standard deviation\n");
    r.f("\nSUMMARY\nEffects\tEstimates\tStdErr\tt-ratio\t\n");
    r.f_text(estimation_summary(stats.model, stats.data, theta, obs, se, t));
    r.f("\n");
    r.close();
    if (ph.record != nullptr) ph.record->seconds[2] = seconds_since(ph.phaseStart);
    return converged;
}

template <typename Net>
bool run_estimation(const EstimationRun<Net>& run) {
    const SamplerContext<Net>& s = run.sampler;
    const ModelCounts& counts = s.stats.counts();
    const int p = counts.total();
    ParamVector& theta = run.params;

    if (&theta != &s.stats.params) {
        throw RunError("estimation: the parameter vector to estimate is not the one the sampler reads");
    }
    if (theta.size() != static_cast<std::size_t>(p) || s.A.stats.size() < static_cast<std::size_t>(counts.nA()) ||
        s.B.stats.size() < static_cast<std::size_t>(counts.nB()) ||
        s.cross.size() < static_cast<std::size_t>(counts.nAB())) {
        throw RunError(strprintf("estimation: the parameter and statistic vectors do not fit a model of %d "
                                 "statistics",
                                 p));
    }
    check_run(run);

    // Set-up: the chains from the observed networks, and the generators seeded. Tie/no-tie
    // proposals index the ties of chain 0's networks; the other chains copy the index.
    // Census draws need neither: the census of a pair-local model stands in for them.
    const bool census = run.settings.pairCensus && pair_census_applies(s.stats.model, s.dyadMode,
                                                                       run.settings.samplerVariant);
    if (run.settings.pairCensus && !census) {
        throw RunError("estimation: exact draws of the pairs' states asked for a model that is not pair-local");
    }
    const PairCensus pairs = census ? pair_census_make(s.stats, s.A.n) : PairCensus{};
    const bool tieNoTie = run.settings.tieNoTie && !census;
    TieIndex ties;
    SamplerContext<Net> first = s;
    if (tieNoTie) {
        ties = tie_index_make(s);
        first.ties = &ties;
    }
    ChainSet<Net> chains(first, run.chains);
    chains.reseed();
    Report report(run.console, run.estimationPath);
    RunPhases<Net> ph{run, chains, counts, p, step_proposals(run),
                      tieNoTie ? tie_no_tie_step_of<Net>() : sampler_step_of<Net>(run.settings.samplerVariant),
                      run.progress != nullptr && run.progress->active() ? run.progress : nullptr, report,
                      run.record, std::vector<double>(static_cast<std::size_t>(p)), {}, {}, Clock::now()};
    if (census) ph.census = &pairs;
    estimation_gather_stats(counts, s.A.stats, s.B.stats, s.cross, ph.obs);
    if (EstimationRunRecord* record = run.record; record != nullptr) {
        *record = EstimationRunRecord{};
        record->chains = chains.size();
        record->labels.reserve(static_cast<std::size_t>(p));
        for (const ParamEntry& e : param_layout(s.stats.model)) {
            record->labels.push_back(param_entry_label(s.stats.model, e, s.stats.data));
        }
        record->reportLabels = estimation_summary_labels(s.stats.model, s.stats.data);
    }
    ph.phaseStart = Clock::now();
    const ParamVector start = theta;

    report.open();
    report.f("original statistics:");
    report.f_values("%f ", ph.obs);
    report.f("\nstarting parameters:");
    report.f_values("%f ", theta);
    report.f("\n");

    Matrix<double> D(p, p, 0.0);
    if (!phase1(ph, D)) return false;
    // The automatic mode's phase 2 may take shorter steps: its update reads the mean of the
    // K chains, whose noise the chains share.
    const double N1 = ph.N1;
    if (ph.run.settings.phase2ProposalsPerStep > 0.0) ph.N1 = ph.run.settings.phase2ProposalsPerStep;
    const bool moved = phase2(ph, D, start);
    ph.N1 = N1;
    if (!moved) return false;
    return phase3(ph);
}

}  // namespace

double estimation_t_ratio(double obs, double mean, double variance) {
    const double deviation = obs - mean;
    if (variance > 0.0) return deviation * std::sqrt(1.0 / variance);
    if (variance == 0.0 && deviation != 0.0) {
        return std::copysign(std::numeric_limits<double>::infinity(), deviation);
    }
    return kNaN;
}

double estimation_max_abs_t(const std::vector<double>& t) {
    double worst = 0.0;
    for (double x : t) {
        if (std::isnan(x)) return kNaN;
        worst = std::fmax(worst, std::fabs(x));
    }
    return worst;
}

double estimation_overall_ratio(const std::vector<double>& obs, const std::vector<double>& mean,
                                const Matrix<double>& inverse) {
    const std::size_t p = obs.size();
    if (mean.size() != p || inverse.rows() != static_cast<int>(p) || inverse.cols() != static_cast<int>(p)) {
        return kNaN;
    }
    double q = 0.0;
    for (std::size_t i = 0; i < p; ++i) {
        const double* row = inverse[static_cast<int>(i)];
        double sum = 0.0;
        for (std::size_t k = 0; k < p; ++k) sum += row[k] * (mean[k] - obs[k]);
        q += (mean[i] - obs[i]) * sum;
    }
    return std::isfinite(q) && q >= 0.0 ? std::sqrt(q) : kNaN;
}

std::string estimation_trace_header(const std::vector<std::string>& labels) {
    std::string text = "run\tphase\tsubphase\tstep";
    for (const std::string& l : labels) {
        text += '\t';
        text += l;
    }
    text += '\n';
    return text;
}

bool estimation_converged(const std::vector<double>& t) {
    for (double x : t) {
        if (!(std::fabs(x) <= 0.1)) return false;
    }
    return true;
}

void estimation_check(const EstimationRun<Graph>& run) { check_run(run); }

void estimation_check(const EstimationRun<Digraph>& run) { check_run(run); }

bool estimation_run(const EstimationRun<Graph>& run) { return run_estimation(run); }

bool estimation_run(const EstimationRun<Digraph>& run) { return run_estimation(run); }

void estimation_check(const EstimationRun<SparseGraph>& run) { check_run(run); }

void estimation_check(const EstimationRun<SparseDigraph>& run) { check_run(run); }

bool estimation_run(const EstimationRun<SparseGraph>& run) { return run_estimation(run); }

bool estimation_run(const EstimationRun<SparseDigraph>& run) { return run_estimation(run); }
