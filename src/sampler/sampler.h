#pragma once
// What one sampler step works on, for either network kind: the two networks, the
// permitted-dyad networks of dyad mode 3, the cross-network statistic vector, the
// read-only model inputs, the change-vector scratch space and the generator.
#include <vector>

#include "changestats/context.h"
#include "network/rng.h"

enum class SamplerVariant { Toggle, Swap, SenderSwap };

template <typename Net>
struct SamplerContext {
    Net& A;
    Net& B;
    const Net* permittedA;        // dyad mode 3 only, else null
    const Net* permittedB;
    std::vector<double>& cross;   // the AB block of the statistics, indexed from 0
    const StatContext& stats;
    StatVector& change;           // scratch, counts.total() entries
    StatVector& change2;          // second scratch vector of the swap variants
    int dyadMode;                 // 0 both, 1 B only, 2 A only, 3 permitted dyads
    Rng& rng;
};
