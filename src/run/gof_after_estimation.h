#pragma once
// Goodness of fit of the whole effect catalogue after a converged estimation.
//
// The estimation task calls the form of its network kind once the estimates have been
// copied back into the model (param_vector_copy_back) and the update files are written.
// The step replaces the run's vectors wholesale: every effect of the catalogue goes into
// the model (model_assign_all), the SPSS syntax is written for the new model, the parameter
// and work vectors are allocated for the new total and filled, the observed networks are
// read again with the new block sizes and their statistics computed, and a goodness-of-fit
// run with the settings of gof_assessment_settings samples from the estimated model. The
// parameter values are the estimates for the effects that were estimated and the values of
// the model section for the others.
#include <string>

#include "run/state.h"

// Burn-in, proposals and sampling interval of the assessment, all in double precision so
// that no product of the actor count overflows:
//   burn-in   = max(100000, d x n x n)
//   proposals = max(1000000, 1000 x multiplicationFactor x n x n x d x (1 - d))
//   interval  = trunc(proposals / 1000), so that the run keeps 1000 samples.
struct GofAssessmentSettings {
    double burnIn = 0.0;
    double proposalCount = 0.0;
    double sampleInterval = 0.0;
};

// n the actor count of A and d the density of A.
GofAssessmentSettings gof_assessment_settings(int n, double density, int multiplicationFactor);

// The assessment over the two observed networks, of the run's kind and form. Throws
// RunError when a network file cannot be read, when the sampler could never find a dyad to
// change in the run's dyad mode, or when an output file cannot be written.
void gof_after_estimation(RunState& s, const std::string& observedPathA, const std::string& observedPathB,
                          int multiplicationFactor);
