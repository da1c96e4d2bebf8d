#pragma once
// The dead-draw check of the configuration's sampler selector, for code written once over
// the network kind and form.
#include "network/network_form.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"

// digraph_sampler_check or graph_sampler_check with the variant the selector names.
template <typename Net>
void sampler_check_selector(const SamplerContext<Net>& s, int selector) {
    if constexpr (kDirectedNet<Net>) {
        digraph_sampler_check(s, digraph_sampler_variant(selector));
    } else {
        graph_sampler_check(s, graph_sampler_variant(selector));
    }
}
