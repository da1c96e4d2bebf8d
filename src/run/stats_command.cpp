/*
 * Counts the statistics of a configuration's observed networks and prints each beside its label.
 * The count leaves blocks A and B in the networks' own vectors and block AB in the run state, so
 * the three are joined into parameter order first. Labels and values are then paired by index
 * alone.
 */
#include "run/stats_command.h"

#include <exception>
#include <vector>

#include "changestats/context.h"
#include "model/model.h"
#include "core/console.h"
#include "run/driver.h"
#include "run/tasks.h"

namespace {

// The statistics of the model in parameter order: block A from A's vector, block B from
// B's, block AB from the cross-network vector.
template <typename Net>
std::vector<double> parameter_order(const ModelCounts& c, const NetworkPair<Net>& nets,
                                    const std::vector<double>& cross) {
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(c.total()));
    auto append = [&out](const std::vector<double>& block, int size) {
        for (int i = 0; i < size; ++i) {
            // A short vector is padded with zeros so that later blocks keep their places: with nA
            // 3 and two entries, B still starts at index 3.
            out.push_back(i < static_cast<int>(block.size()) ? block[static_cast<std::size_t>(i)]
                                                             : 0.0);
        }
    };
    append(nets.A.stats, c.nA());
    append(nets.B.stats, c.nB());
    append(cross, c.nAB());
    return out;
}

}  // namespace

int run_stats_command(const std::string& path, const RunOptions& options, std::FILE* out) {
    try {
        RunOptions quiet = options;
        quiet.console = stderr;
        // A form already set in the options wins over the environment.
        if (!quiet.form && quiet.formFromEnvironment) quiet.form = run_form_from_env();
        LoadedRun run = run_load_observed(path, quiet);
        RunState& s = run.state;
        StatContext ctx{s.model, s.data, s.params};
        const std::vector<double> values = visit_run(s, [&]<typename Net>() {
            // Net follows the run's kind and form, and the loaded pair must be of that type.
            NetworkPair<Net>& nets = *run.pair<Net>();
            // Must come before the join, which reads the vectors filled here.
            task_stats_all(s, ctx, nets);
            return parameter_order(s.model.counts, nets, s.cross);
        });
        std::vector<ParamEntry> layout = param_layout(s.model);
        for (std::size_t p = 0; p < layout.size() && p < values.size(); ++p) {
            std::string label = param_entry_label(s.model, layout[p], s.data);
            std::fprintf(out, "%s\t%.6f\n", label.c_str(), values[p]);
        }
        std::fflush(out);
        return 0;
    } catch (const std::exception&) {
        run_report_caught(path);
    }
    return 1;
}
