#include "run/gof_after_estimation.h"

#include <algorithm>
#include <cmath>

#include "gof/gof.h"
#include "model/model.h"
#include "network/network_access.h"
#include "network/network_read.h"
#include "report/report.h"
#include "run/tasks.h"

GofAssessmentSettings gof_assessment_settings(int n, double density, int multiplicationFactor) {
    // Every product in double precision: n x n alone passes the int range from 46341 actors.
    const double x = n;
    GofAssessmentSettings g;
    g.burnIn = std::max(100000.0, density * x * x);
    g.proposalCount =
        std::max(1000000.0, 1000.0 * multiplicationFactor * x * x * density * (1.0 - density));
    g.sampleInterval = std::trunc(g.proposalCount / 1000.0);
    return g;
}

namespace {

template <typename Net>
void gof_after_estimation_of(RunState& s, const std::string& observedPathA,
                          const std::string& observedPathB, int multiplicationFactor) {
    // 1. The vectors of the estimated model go; 2, 3. every effect of the catalogue comes
    // in, with vectors of the new total.
    s.params.clear();
    for (StatVector& w : s.work) w.clear();
    s.cross.clear();
    model_assign_all(s.model);
    const ModelCounts& c = s.model.counts;
    const auto total = static_cast<std::size_t>(c.total());
    s.params.assign(total, 0.0);
    for (StatVector& w : s.work) w.assign(total, 0.0);
    s.cross.assign(static_cast<std::size_t>(c.nAB()), 0.0);
    param_vector_fill(s.model, s.params);

    // 4. The observed networks again, with the new block sizes, and their statistics.
    const int n = s.config.actorCount;
    const StatContext ctx{s.model, s.data, s.params};
    // A is read before B; the run describes the networks it reads itself.
    NetworkPair<Net> nets{network_read<Net>(observedPathA, n, c.nA(), "observedPathA"),
                          network_read<Net>(observedPathB, n, c.nB(), "observedPathB")};
    task_stats_all(s, ctx, nets);

    // 5. The settings, from the size and density of A.
    const double density = network_density(nets.A);
    const GofAssessmentSettings g = gof_assessment_settings(nets.A.n, density, multiplicationFactor);

    // 6. The run, checked before the syntax file or any result file is written.
    const SamplerContext<Net> sampler = run_sampler_context(s, nets.A, nets.B, ctx);
    const GofFiles files{s.names.gof, s.names.simulation, s.names.accept};
    s.results.gofAfterEstimation = true;
    const GofRun<Net> run{sampler,
                          {g.burnIn, g.proposalCount, g.sampleInterval, s.config.samplerVariant},
                          files,
                          s.console,
                          &s.results.gof.emplace(),
                          &s.progress,
                          run_chain_settings(s)};
    gof_check(run);
    task_write_syntax(s);
    gof_run(run);
}

}  // namespace

void gof_after_estimation(RunState& s, const std::string& observedPathA, const std::string& observedPathB,
                          int multiplicationFactor) {
    visit_run(s, [&]<typename Net>() { gof_after_estimation_of<Net>(s, observedPathA, observedPathB, multiplicationFactor); });
}
