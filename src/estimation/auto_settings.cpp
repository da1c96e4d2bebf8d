#include "estimation/auto_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "estimation/mcmc_diagnostics.h"
#include "estimation/pair_census.h"
#include "network/network_access.h"
#include "network/network_form.h"
#include "sampler/chains.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "sampler/sampler_check.h"
#include "sampler/tie_no_tie.h"

namespace {

// The pilot chains record the statistics every m proposals: kPilotBurn records at each
// interval length go first, then kPilotRecords are kept on every chain. Their pooled
// autocorrelation time in records must come out at most kPilotRecords / kPilotResolution
// to be trusted (every chain then runs at least kPilotResolution times tau, and the K
// chains together K times that); else m grows fourfold and the pilot goes on, until
// kPilotBudget proposals are spent on a chain.
constexpr int kPilotBurn = 50;
constexpr int kPilotRecords = 200;
constexpr double kPilotResolution = 10.0;
constexpr double kPilotBudget = 4e8;
// A pilot whose statistics stray further than this many standard deviations from the
// observation has run off.
constexpr double kPilotRunOff = 4.0;

// A step of half the slowest autocorrelation time leaves a lag-one correlation of about
// exp(-1) between steps: phase 2 tolerates it, and phase 3 pays for it with steps, not
// with proposals (its length in proposals depends on tau alone).
constexpr double kStepsPerTau = 0.5;

// Phase 2's last subphase, whose average of the parameters is the estimate, takes this
// many times the steps of the others: its error is about that of a mean of its steps'
// statistics, sqrt(tau / (iterations x K x step)) standard errors, about 0.05 at the
// others' steps of N1 / K (725 iterations at p = 6), where the estimates of ten seeds lay
// up to 0.15 standard errors apart and three in ten first runs missed the 0.1 limit of
// the check. Twice the steps left the ten seeds of the 500-actor directed fit 0.10 to 0.11
// standard errors apart, three times 0.08 (and four times no closer), for a phase 2 about
// 1.5 times as long; with the tie/no-tie step's partner moves the fits can afford it.
constexpr double kLastSubphaseSteps = 3.0;

// Phase 1's steps on each chain (at least 3p + 7 in all): D, the inverse of their
// covariance, steers every update of phase 2, and the 3p + 7 steps of the file estimate
// it with an error of the order of sqrt(p / (3p + 7)), a half at p = 6. Where D is off,
// phase 2 moves some directions slowly, and its last subphase averages parameters that
// have not settled.
constexpr int kPhase1StepsPerChain = 8;

struct Pilot {
    double tauProposals = 0.0;
    double proposals = 0.0;
    double largestT = 0.0;
    // sqrt(d' S^-1 d), d the pilot's mean statistics less the observed ones and S their
    // covariance over the records; NaN when S does not invert (a statistic that never
    // moved). It bounds how many standard deviations any combination of the means lies
    // from the observation, and so, near the solution, how many standard errors any
    // parameter lies from it.
    double distance = 0.0;
    int chains = 1;
};

// The pilot at the current parameters: K chains on copies of the networks, each from the
// observed ones, chain 0 on the run's generator and chain c >= 1 on a generator seeded
// from `seed` and c. Every chain takes the same records; their autocorrelations are pooled
// (mcmc_autocorrelation_time_pooled), so that the K chains measure tau about as well as
// one chain K times as long would, in the wall time of one.
template <typename Net>
Pilot pilot(const SamplerContext<Net>& s, int selector, bool tieNoTie, const ChainSettings& chainSettings,
            std::uint32_t seed) {
    Net a = s.A;
    Net b = s.B;
    std::vector<double> cross = s.cross;
    SamplerContext<Net> c{a, b, s.permittedA, s.permittedB, cross, s.stats, s.change, s.change2, s.dyadMode, s.rng};
    TieIndex ties;
    if (tieNoTie) {
        ties = tie_index_make(c);
        c.ties = &ties;
    }
    ChainSet<Net> chains(c, chainSettings);
    chains.seed_copies(seed);
    const int K = chains.size();
    const SamplerStep<Net> step = tieNoTie ? tie_no_tie_step_of<Net>() : sampler_step_of<Net>(selector);
    const ModelCounts& counts = s.stats.counts();
    const auto p = static_cast<std::size_t>(counts.total());
    std::vector<double> obs(p);
    estimation_gather_stats(counts, s.A.stats, s.B.stats, s.cross, obs);
    Pilot result;
    result.chains = K;
    double m = std::max(64.0, static_cast<double>(s.A.n));
    std::vector<ChainOutput> outputs;
    const std::size_t records = static_cast<std::size_t>(kPilotRecords);
    for (;;) {
        // Chain k's records: kPilotRecords rows of p statistics in outputs[k].numbers.
        chains.run(
            [&](int k, ChainOutput& out) {
                const SamplerContext<Net>& ck = chains[k];
                out.numbers.assign(p * records, 0.0);
                for (int r = -kPilotBurn; r < kPilotRecords; ++r) {
                    for (double i = 0; i < m; i += 1.0) step(ck);
                    if (r < 0) continue;
                    sampler_gather_stats(ck, out.numbers.data() + static_cast<std::size_t>(r) * p);
                }
            },
            outputs);
        result.proposals += m * (kPilotBurn + kPilotRecords) * K;
        double worst = 0.0;
        result.largestT = 0.0;
        std::vector<double> mean(p, 0.0);
        const double total = static_cast<double>(records) * K;
        for (const ChainOutput& out : outputs) {
            for (std::size_t r = 0; r < records; ++r) {
                for (std::size_t j = 0; j < p; ++j) mean[j] += out.numbers[r * p + j];
            }
        }
        for (double& v : mean) v /= total;
        Matrix<double> S(static_cast<int>(p), static_cast<int>(p), 0.0);
        for (const ChainOutput& out : outputs) {
            for (std::size_t r = 0; r < records; ++r) {
                const double* z = out.numbers.data() + r * p;
                for (std::size_t i = 0; i < p; ++i) {
                    for (std::size_t k = 0; k < p; ++k) {
                        S[static_cast<int>(i)][k] += (z[i] - mean[i]) * (z[k] - mean[k]);
                    }
                }
            }
        }
        std::vector<const double*> columns(static_cast<std::size_t>(K));
        for (std::size_t j = 0; j < p; ++j) {
            for (int k = 0; k < K; ++k) columns[static_cast<std::size_t>(k)] = outputs[static_cast<std::size_t>(k)].numbers.data() + j;
            const double tau = mcmc_autocorrelation_time_pooled(columns, records, p);
            // A statistic that stayed at its observed value in every record (one the sampler
            // cannot change: its dyads are outside the dyad mode, or the swaps keep it) says
            // nothing of the chain's pace: longer intervals would not move it either, and
            // phase 1 names it. One that moved and came back has not been measured.
            bool stayed = true;
            for (const ChainOutput& out : outputs) {
                for (std::size_t r = 0; r < records && stayed; ++r) stayed = out.numbers[r * p + j] == obs[j];
            }
            if (!stayed) worst = std::max(worst, std::isfinite(tau) ? tau : static_cast<double>(kPilotRecords));
            const double sd = std::sqrt(S[static_cast<int>(j)][j] / total);
            const double t = sd > 0.0 ? std::fabs(obs[j] - mean[j]) / sd : (obs[j] == mean[j] ? 0.0 : 1e9);
            result.largestT = std::max(result.largestT, t);
        }
        for (std::size_t i = 0; i < p; ++i) {
            for (std::size_t k = 0; k < p; ++k) S[static_cast<int>(i)][k] /= total;
        }
        result.distance = std::numeric_limits<double>::quiet_NaN();
        if (matrix_invert_gauss_jordan(S, static_cast<int>(p))) {
            double q = 0.0;
            for (std::size_t i = 0; i < p; ++i) {
                for (std::size_t k = 0; k < p; ++k) q += (mean[i] - obs[i]) * S[static_cast<int>(i)][k] * (mean[k] - obs[k]);
            }
            if (std::isfinite(q) && q >= 0.0) result.distance = std::sqrt(q);
        }
        result.tauProposals = worst * m;
        if (worst <= kPilotRecords / kPilotResolution || result.proposals / K * 5.0 > kPilotBudget) return result;
        m *= 4.0;
    }
}

// Whether the sampler selector asks for the toggle step (the one the tie/no-tie proposals
// stand in for): every value but the swaps, 1 for both kinds and 2 for the directed one.
template <typename Net>
bool toggles(int selector) {
    if constexpr (std::is_same_v<Net, Digraph> || std::is_same_v<Net, SparseDigraph>) {
        return selector != 1 && selector != 2;
    } else {
        return selector != 1;
    }
}

template <typename Net>
double formula_proposals(const EstimationRun<Net>& run) {
    const double dA = network_density(run.sampler.A);
    const double dB = network_density(run.sampler.B);
    return estimation_proposals_per_step(run.sampler.A.n, run.settings.multiplicationFactor, dB < dA ? dA : dB);
}

template <typename Net>
AutoChoice prepare(EstimationRun<Net>& run, bool valuesGiven) {
    AutoChoice choice;
    const SamplerContext<Net>& s = run.sampler;
    // No proposal at all (an empty or complete network): the run ends as it would without
    // the automatic mode.
    if (!(formula_proposals(run) > 0.0)) return choice;
    sampler_check_selector(s, run.settings.samplerVariant);
    const std::uint32_t seed = s.rng.reseed();
    choice.applied = true;
    const ParamVector fallback = run.params;
    choice.start = valuesGiven ? "given" : "log-odds";
    if (!valuesGiven) {
        choice.mple = mple_estimate(s, run.params);
        if (choice.mple.ok) {
            run.params = choice.mple.theta;
            choice.start = "pseudo-likelihood";
        }
    }
    run.settings.phase3McError = kAutoMcError;
    run.settings.phase3MaxSteps = std::max(run.settings.phase3Steps, kAutoPhase3MaxSteps);
    // A pair-local model: exact draws of the pairs' states, one a step.
    if (pair_census_applies(s.stats.model, s.dyadMode, run.settings.samplerVariant)) {
        run.settings.pairCensus = true;
        run.settings.tieNoTie = false;
        run.settings.proposalsPerStep = 1.0;
        run.settings.phase2ProposalsPerStep = 1.0;
        choice.pairCensus = true;
        choice.pairs = static_cast<double>(s.A.n) * (s.A.n - 1) / 2.0;
        choice.pairStates = s.stats.model.kind == NetworkKind::Directed ? 16 : 4;
        choice.proposalsPerStep = 1.0;
        choice.phase2ProposalsPerStep = 1.0;
        choice.autocorrelationProposals = 1.0;
        return choice;
    }
    // Toggles become tie/no-tie proposals: the same distribution, and on a sparse network a
    // far shorter autocorrelation time (the ties are proposed for removal at every other
    // step, not once in D proposals).
    run.settings.tieNoTie = toggles<Net>(run.settings.samplerVariant);
    choice.tieNoTie = run.settings.tieNoTie;
    if (choice.tieNoTie) {
        const TieIndex index = tie_index_make(s);
        choice.crossMoves = index.crossMoves;
        choice.reverseMoves = index.reverseMoves;
    }
    Pilot found = pilot(s, run.settings.samplerVariant, run.settings.tieNoTie, run.chains, seed);
    if (choice.start == "pseudo-likelihood" && found.largestT > kPilotRunOff) {
        const ParamVector mple = run.params;
        run.params = fallback;
        const Pilot other =
            pilot(s, run.settings.samplerVariant, run.settings.tieNoTie, run.chains, seed ^ 0x9e3779b9u);
        if (other.largestT < found.largestT) {
            choice.start = "log-odds";
            found.proposals += other.proposals;
            found.tauProposals = other.tauProposals;
            found.largestT = other.largestT;
            found.distance = other.distance;
        } else {
            run.params = mple;
            found.proposals += other.proposals;
        }
    }
    choice.pilotProposals = found.proposals;
    choice.pilotLargestT = found.largestT;
    choice.pilotDistance = found.distance;
    choice.pilotChains = found.chains;
    choice.phase2FirstSubphase = estimation_auto_first_subphase(run.settings.subphaseCount, found.distance);
    run.settings.phase2FirstSubphase = choice.phase2FirstSubphase;
    choice.autocorrelationProposals = found.tauProposals;
    choice.proposalsPerStep = std::max(1.0, std::ceil(kStepsPerTau * found.tauProposals));
    run.settings.proposalsPerStep = choice.proposalsPerStep;
    // Phase 2 updates with the mean of the K chains: a K-th of a step each leaves its
    // noise about where one chain's whole step would, in a K-th of the time.
    const int chains = std::max(1, run.chains.count);
    choice.phase2ProposalsPerStep = std::max(1.0, std::ceil(choice.proposalsPerStep / chains));
    run.settings.phase2ProposalsPerStep = choice.phase2ProposalsPerStep;
    choice.phase1Steps = kPhase1StepsPerChain * chains;
    run.settings.phase1Steps = choice.phase1Steps;
    choice.phase2LastProposalsPerStep = std::max(1.0, std::ceil(kLastSubphaseSteps * choice.proposalsPerStep / chains));
    run.settings.phase2LastProposalsPerStep = choice.phase2LastProposalsPerStep;
    return choice;
}

}  // namespace

AutoChoice estimation_auto_prepare(EstimationRun<Graph>& run, bool valuesGiven) { return prepare(run, valuesGiven); }
AutoChoice estimation_auto_prepare(EstimationRun<Digraph>& run, bool valuesGiven) { return prepare(run, valuesGiven); }
AutoChoice estimation_auto_prepare(EstimationRun<SparseGraph>& run, bool valuesGiven) {
    return prepare(run, valuesGiven);
}
AutoChoice estimation_auto_prepare(EstimationRun<SparseDigraph>& run, bool valuesGiven) {
    return prepare(run, valuesGiven);
}

int estimation_auto_first_subphase(int subphases, double distance) {
    if (distance <= kAutoNearestDistance) return std::max(0, subphases - 1);
    return distance <= kAutoNearDistance ? std::max(0, subphases - 2) : 0;
}

int estimation_auto_first_subphase_after_step(int subphases, bool moved, double overallRatio) {
    return moved && overallRatio <= 2.0 * kAutoNearDistance ? std::max(0, subphases) : 0;
}

bool estimation_auto_newton_step(const EstimationRunRecord& record, ParamVector& theta) {
    const std::size_t p = theta.size();
    if (record.degenerate || record.mean.size() != p || record.observed.size() != p ||
        record.covariance.size() != p * p || record.se.size() != p) {
        return false;
    }
    std::vector<double> step(p, 0.0);
    for (std::size_t i = 0; i < p; ++i) {
        for (std::size_t k = 0; k < p; ++k) step[i] += record.covariance[i * p + k] * (record.observed[k] - record.mean[k]);
        if (!std::isfinite(step[i]) || !std::isfinite(record.se[i]) ||
            std::fabs(step[i]) > kAutoNewtonLimit * record.se[i]) {
            return false;
        }
    }
    for (std::size_t i = 0; i < p; ++i) theta[i] += step[i];
    return true;
}

namespace {

// The kinds of proposal of the toggles, as the console line names them ("" for toggles).
std::string proposal_kinds(const AutoChoice& c) {
    if (!c.tieNoTie) return "";
    if (c.crossMoves && c.reverseMoves) return "tie/no-tie, cross-network and reverse-dyad ";
    if (c.crossMoves) return "tie/no-tie and cross-network ";
    if (c.reverseMoves) return "tie/no-tie and reverse-dyad ";
    return "tie/no-tie ";
}

}  // namespace

std::string estimation_auto_text(const AutoChoice& c) {
    if (!c.applied) return "automatic settings: not used (the sampler has no proposal to make)\n";
    std::string start = c.start == "pseudo-likelihood"
                            ? strprintf("the maximum pseudo-likelihood estimate (%zu distinct dyads%s%s)", c.mple.rows,
                                        c.mple.sampled ? ", empty dyads sampled" : "", c.mple.ridge ? ", ridge" : "")
                        : c.start == "given" ? std::string("the values given")
                                             : std::string("the log-odds of the density");
    if (c.pairCensus) {
        return strprintf("automatic settings: start from %s; every step is one exact draw of the states of the %.0f "
                         "pairs of actors (every effect reads one pair, %d states a pair), in place of proposals; "
                         "phase 3 until every t-ratio's Monte Carlo error is at most %.2f\n",
                         start.c_str(), c.pairs, c.pairStates, kAutoMcError);
    }
    const std::string pilotChains = c.pilotChains > 1 ? strprintf(" on %d chains", c.pilotChains) : std::string();
    const std::string near =
        c.phase2FirstSubphase > 0
            ? strprintf("; phase 2 from subphase %d (the pilot's means lie %.2f standard deviations from the "
                        "observed statistics)",
                        c.phase2FirstSubphase, c.pilotDistance)
            : std::string();
    return strprintf("automatic settings: start from %s; %.0f %sproposals per step (autocorrelation time %.0f "
                     "proposals, pilot of %.3g proposals%s)%s; phase 3 until every t-ratio's Monte Carlo error is "
                     "at most %.2f\n",
                     start.c_str(), c.proposalsPerStep, proposal_kinds(c).c_str(), c.autocorrelationProposals,
                     c.pilotProposals, pilotChains.c_str(), near.c_str(), kAutoMcError);
}
