/*
 * Scales a goodness-of-fit run's burn-in and proposal count to network size and density, with
 * floors for small or very sparse networks.
 */
#include "gof/gof_after_estimation.h"

#include <algorithm>
#include <cmath>

GofAssessmentSettings gof_assessment_settings(int n, double density, int multiplicationFactor) {
    const double x = n;
    GofAssessmentSettings g;
    g.burnIn = std::max(100000.0, density * x * x);
    g.proposalCount =
        std::max(1000000.0, 1000.0 * multiplicationFactor * x * x * density * (1.0 - density));
    // Truncated because gof_sample_count refuses a fractional interval; the proposal floor keeps
    // it at 1000 or more.
    g.sampleInterval = std::trunc(g.proposalCount / 1000.0);
    return g;
}

void gof_after_estimation_graphs(RunState&, const std::string&, const std::string&, int) {}
void gof_after_estimation_digraphs(RunState&, const std::string&, const std::string&, int) {}
