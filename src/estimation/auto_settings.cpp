#include "estimation/auto_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "estimation/mcmc_diagnostics.h"
#include "estimation/pair_census.h"
#include "network/network_access.h"
#include "network/network_form.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "sampler/sampler_check.h"
#include "sampler/tie_no_tie.h"

namespace {

// The pilot chain records the statistics every m proposals: kPilotBurn records at each
// interval length go first, then kPilotRecords are kept. Their autocorrelation time in
// records must come out at most kPilotRecords / kPilotResolution to be trusted; else m
// grows fourfold and the pilot goes on, until kPilotBudget proposals are spent.
constexpr int kPilotBurn = 50;
constexpr int kPilotRecords = 400;
constexpr double kPilotResolution = 20.0;
constexpr double kPilotBudget = 4e8;
// A pilot whose statistics stray further than this many standard deviations from the
// observation has run off.
constexpr double kPilotRunOff = 4.0;

// A step of half the slowest autocorrelation time leaves a lag-one correlation of about
// exp(-1) between steps: phase 2 tolerates it, and phase 3 pays for it with steps, not
// with proposals (its length in proposals depends on tau alone).
constexpr double kStepsPerTau = 0.5;

struct Pilot {
    double tauProposals = 0.0;
    double proposals = 0.0;
    double largestT = 0.0;
};

// The pilot chain at the current parameters, on copies of the networks.
template <typename Net>
Pilot pilot(const SamplerContext<Net>& s, int selector, bool tieNoTie) {
    Net a = s.A;
    Net b = s.B;
    std::vector<double> cross = s.cross;
    SamplerContext<Net> c{a, b, s.permittedA, s.permittedB, cross, s.stats, s.change, s.change2, s.dyadMode, s.rng};
    TieIndex ties;
    if (tieNoTie) {
        ties = tie_index_make(c);
        c.ties = &ties;
    }
    const SamplerStep<Net> step = tieNoTie ? tie_no_tie_step_of<Net>() : sampler_step_of<Net>(selector);
    const ModelCounts& counts = s.stats.counts();
    const auto p = static_cast<std::size_t>(counts.total());
    std::vector<double> obs(p), z(p);
    estimation_gather_stats(counts, s.A.stats, s.B.stats, s.cross, obs);
    Pilot result;
    double m = std::max(64.0, static_cast<double>(s.A.n));
    for (;;) {
        std::vector<double> series(p * kPilotRecords);
        for (int r = -kPilotBurn; r < kPilotRecords; ++r) {
            for (double k = 0; k < m; k += 1.0) step(c);
            result.proposals += m;
            if (r < 0) continue;
            estimation_gather_stats(counts, a.stats, b.stats, cross, z);
            std::copy(z.begin(), z.end(), series.begin() + static_cast<std::ptrdiff_t>(r * p));
        }
        double worst = 0.0;
        result.largestT = 0.0;
        for (std::size_t j = 0; j < p; ++j) {
            const double tau = mcmc_autocorrelation_time(series.data() + j, kPilotRecords, p);
            // A statistic that stayed at its observed value in every record (one the sampler
            // cannot change: its dyads are outside the dyad mode, or the swaps keep it) says
            // nothing of the chain's pace: longer intervals would not move it either, and
            // phase 1 names it. One that moved and came back has not been measured.
            bool stayed = true;
            for (int r = 0; r < kPilotRecords && stayed; ++r) stayed = series[r * p + j] == obs[j];
            if (!stayed) worst = std::max(worst, std::isfinite(tau) ? tau : static_cast<double>(kPilotRecords));
            double mean = 0.0, ss = 0.0;
            for (int r = 0; r < kPilotRecords; ++r) mean += series[r * p + j];
            mean /= kPilotRecords;
            for (int r = 0; r < kPilotRecords; ++r) ss += (series[r * p + j] - mean) * (series[r * p + j] - mean);
            const double sd = std::sqrt(ss / kPilotRecords);
            const double t = sd > 0.0 ? std::fabs(obs[j] - mean) / sd : (obs[j] == mean ? 0.0 : 1e9);
            result.largestT = std::max(result.largestT, t);
        }
        result.tauProposals = worst * m;
        if (worst <= kPilotRecords / kPilotResolution || result.proposals * 5.0 > kPilotBudget) return result;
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
    s.rng.reseed();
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
    Pilot found = pilot(s, run.settings.samplerVariant, run.settings.tieNoTie);
    if (choice.start == "pseudo-likelihood" && found.largestT > kPilotRunOff) {
        const ParamVector mple = run.params;
        run.params = fallback;
        const Pilot other = pilot(s, run.settings.samplerVariant, run.settings.tieNoTie);
        if (other.largestT < found.largestT) {
            choice.start = "log-odds";
            found.proposals += other.proposals;
            found.tauProposals = other.tauProposals;
            found.largestT = other.largestT;
        } else {
            run.params = mple;
            found.proposals += other.proposals;
        }
    }
    choice.pilotProposals = found.proposals;
    choice.pilotLargestT = found.largestT;
    choice.autocorrelationProposals = found.tauProposals;
    choice.proposalsPerStep = std::max(1.0, std::ceil(kStepsPerTau * found.tauProposals));
    run.settings.proposalsPerStep = choice.proposalsPerStep;
    // Phase 2 updates with the mean of the K chains: a K-th of a step each leaves its
    // noise about where one chain's whole step would, in a K-th of the time.
    const int chains = std::max(1, run.chains.count);
    choice.phase2ProposalsPerStep = std::max(1.0, std::ceil(choice.proposalsPerStep / chains));
    run.settings.phase2ProposalsPerStep = choice.phase2ProposalsPerStep;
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
    return strprintf("automatic settings: start from %s; %.0f %sproposals per step (autocorrelation time %.0f "
                     "proposals, pilot of %.3g proposals); phase 3 until every t-ratio's Monte Carlo error is at "
                     "most %.2f\n",
                     start.c_str(), c.proposalsPerStep, c.tieNoTie ? "tie/no-tie " : "", c.autocorrelationProposals,
                     c.pilotProposals, kAutoMcError);
}
