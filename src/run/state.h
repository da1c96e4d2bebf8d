#pragma once
// Everything one run owns, from the reset at its start to its end: the configuration and
// output names, the model, the attribute and covariate data, the parameter vector and the
// samplers' work arrays, the cross-network statistics, the permitted-dyad networks of dyad
// mode 3, the generator and the console. The driver creates one RunState per run and
// hands it explicitly to the task procedure; nothing of it outlives the run.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "changestats/context.h"
#include "model/model.h"
#include "network/attributes.h"
#include "core/chain_pool.h"
#include "core/console.h"
#include "core/parallel_rows.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/network_form.h"
#include "network/sparse_network.h"
#include "core/progress.h"
#include "core/rng.h"
#include "run/config.h"
#include "run/output_names.h"
#include "run/results.h"
#include "sampler/chains.h"
#include "sampler/sampler.h"
#include "estimation/auto_settings.h"

// Networks A and B of one run, of either kind.
template <typename Net>
struct NetworkPair {
    Net A;
    Net B;
};

// A pair of networks of whichever of the four types a run takes (kind and form), or none.
using AnyNetworkPair = std::variant<std::monostate, NetworkPair<Graph>, NetworkPair<Digraph>,
                                    NetworkPair<SparseGraph>, NetworkPair<SparseDigraph>>;

struct RunOptions {
    // The base seed of the reseeding points when set (--seed N or QUELT_SEED): the k-th
    // point seeds with seed + k; without it the clock at the first point is the base.
    std::optional<std::uint32_t> seed;
    // Where the readers and tasks print their progress lines.
    std::FILE* console = stdout;
    // Drops the progress lines (--quiet); warnings and errors go to standard error either way.
    bool quiet = false;
    // When set, receives the run's results record at the end of a completed run (the
    // command-line program prints its verdict from it).
    RunResults* results = nullptr;
    // Show the updating progress line on standard error.
    bool progress = false;
    // The network form forced for the run (--form dense|sparse); without it the form
    // follows the number of actors (network_form_for). While formFromEnvironment holds, an
    // unset form is taken from QUELT_FORM (run_form_from_env) when the run starts.
    std::optional<NetworkForm> form{};
    bool formFromEnvironment = true;
    // The independent chains the samplers of the run draw from (--chains K); unset, the
    // run takes run_chain_count's default. The results depend on the seed and K only.
    std::optional<int> chains{};
    // The threads that run the chains and the set-up's parallel work (--threads T); unset,
    // every core the process may use. They change the speed of a run, never its results.
    std::optional<int> threads{};
    // While set, unset chains and threads are taken from QUELT_CHAINS and QUELT_THREADS
    // (run_count_from_env) when the run starts.
    bool chainsFromEnvironment = true;
    // Runs the chains instead of a pool of the run's own (the ranks of an MPI job); the
    // caller keeps it alive for the run.
    ChainExecutor* executor = nullptr;
};

struct RunState {
    explicit RunState(const RunOptions& options)
        : rng(options.seed),
          console(options.console, options.quiet),
          progress(options.progress ? stderr : nullptr),
          forcedForm(options.form),
          requestedChains(options.chains),
          chainPool(options.executor != nullptr ? nullptr
                                                : std::make_unique<ThreadChainPool>(
                                                      options.threads ? *options.threads : parallel_thread_count())),
          chainExecutor(options.executor != nullptr ? options.executor : chainPool.get()) {}

    std::string configPath;
    RunConfig config;
    OutputNames names;
    Model model;
    AttributeData data;
    ParamVector params;                // counts.total() entries
    std::array<StatVector, 3> work;    // change vectors of the samplers, counts.total() each
    std::vector<double> cross;         // block AB of the statistics, counts.nAB() entries
    AnyNetworkPair permittedPair;      // dyad mode 3: of the run's kind and form; none otherwise
    Rng rng;
    Console console;
    RunResults results;    // filled as the run goes; written to the results file at its end
    ProgressLine progress;
    std::optional<NetworkForm> forcedForm;  // from the options
    NetworkForm form = NetworkForm::Dense;  // the form of this run, set once actorCount is read
    std::optional<int> requestedChains;     // from the options
    std::unique_ptr<ThreadChainPool> chainPool;  // the run's own pool, on the options' threads
    ChainExecutor* chainExecutor;                // runs the chains: the options' executor or the pool
    bool outputsBegun = false;              // the task has begun to write its files (run_outputs_begin)

    // The permitted-dyad networks of the run's kind, or null outside dyad mode 3.
    template <typename Net>
    const NetworkPair<Net>* permitted() const {
        return std::get_if<NetworkPair<Net>>(&permittedPair);
    }
};

// The one place that turns the run's network kind and form into a type: calls
// f.template operator()<Net>() with Net the Graph, Digraph, SparseGraph or SparseDigraph
// of the run (a lambda `[&]<typename Net>() { ... }`), and returns what it returns. The
// tasks are written once over Net; a configuration that names no kind (no task) is
// taken as undirected, and the callers check has_task first.
template <typename F>
decltype(auto) visit_run(const RunState& s, F&& f) {
    const bool sparse = s.form == NetworkForm::Sparse;
    if (s.config.directed()) {
        if (sparse) return f.template operator()<SparseDigraph>();
        return f.template operator()<Digraph>();
    }
    if (sparse) return f.template operator()<SparseGraph>();
    return f.template operator()<Graph>();
}

// K, the chains of the run: the chains asked for, else kAutoChains for an estimation in the
// automatic mode (once its section is read), else 1. Every task takes its K from here, and
// so does the memory check at the start of the run.
inline int run_chain_count(const RunState& s) {
    const bool automatic = s.config.task == TaskKind::Estimation && s.config.automatic == 1;
    return s.requestedChains.value_or(automatic ? kAutoChains : 1);
}

// The chains of the run and the pool that runs them, for the samplers' runs.
inline ChainSettings run_chain_settings(RunState& s) { return {run_chain_count(s), s.chainExecutor}; }

// The sampler's view of a run over networks a and b: the permitted-dyad networks of dyad
// mode 3, the cross-network vector, the model inputs `ctx` and the first two work arrays as
// change vectors.
template <typename Net>
SamplerContext<Net> run_sampler_context(RunState& s, Net& a, Net& b, const StatContext& ctx) {
    const NetworkPair<Net>* permitted = s.permitted<Net>();
    return SamplerContext<Net>{a,
                               b,
                               permitted ? &permitted->A : nullptr,
                               permitted ? &permitted->B : nullptr,
                               s.cross,
                               ctx,
                               s.work[0],
                               s.work[1],
                               number_of(s.config.dyadMode),
                               s.rng};
}
