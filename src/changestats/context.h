#pragma once
// The read-only inputs every change-statistic and whole-network routine shares, grouped in
// one record that the samplers pass down explicitly.
#include "model/model.h"
#include "network/attributes.h"

struct StatContext {
    const Model& model;         // slots, values, lambdas, weights, flags, counts
    const AttributeData& data;  // attributes, continuous matrices, covariate networks
    const ParamVector& params;
    const ModelCounts& counts() const { return model.counts; }
};
