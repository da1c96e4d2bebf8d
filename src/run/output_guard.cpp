/*
 * Lists what a run reads and what its task will write, and stops the run when the two lists share
 * a file. run_check_outputs takes both lists from one RunState and compares them pair by pair
 * through run_same_file, throwing at the first match. The lists depend on the configuration, the
 * model's counts and the output names held in that state, so these have to be filled in
 * beforehand. The disk is only asked which paths exist and what they refer to; no file is opened
 * or changed.
 */
#include "run/output_guard.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "model/update_files.h"
#include "core/console.h"
#include "simulation/simulation.h"

namespace fs = std::filesystem;

namespace {

// The absolute form of `path`, symbolic links of its existing part resolved, "." and ".."
// removed.
fs::path normalised(const std::string& path) {
    // Failures come back through ec instead of as exceptions, so a path that cannot be made
    // absolute or resolved is still compared, by its text with "." and ".." removed.
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    fs::path resolved = fs::weakly_canonical(p, ec);
    if (ec) return p.lexically_normal();
    return resolved.lexically_normal();
}

void add_if(std::vector<RunFile>& files, bool wanted, const char* role, const std::string& path) {
    if (wanted) files.push_back({role, path});
}

}  // namespace

std::vector<RunFile> run_input_files(const RunState& s) {
    const RunConfig& c = s.config;
    const ModelCounts& counts = s.model.counts;
    const AttributePaths& p = s.model.paths;
    std::vector<RunFile> in;
    in.push_back({"run configuration", s.configPath});
    add_if(in, c.dyadMode == DyadMode::Permitted, "permittedPathA file", c.permittedPathA);
    add_if(in, c.dyadMode == DyadMode::Permitted, "permittedPathB file", c.permittedPathB);
    // Every task but a simulation reads observed networks. A simulation may have start networks
    // instead, and an empty start path means none, so it stays off the list.
    const bool observed = c.task != TaskKind::Simulation;
    add_if(in, observed, "observedPathA file", c.observedPathA);
    add_if(in, observed, "observedPathB file", c.observedPathB);
    add_if(in, !observed && !c.startPathA.empty(), "startPathA file", c.startPathA);
    add_if(in, !observed && !c.startPathB.empty(), "startPathB file", c.startPathB);
    // An attribute path counts only when the model has attributes of its kind: with a count of 0,
    // a path still set here cannot block the run.
    add_if(in, counts.binaryAttributes > 0, "binary attribute file", p.binary);
    add_if(in, counts.continuousAttributes > 0, "continuous attribute file", p.continuous);
    add_if(in, counts.categoricalAttributes > 0, "categorical attribute file", p.categorical);
    add_if(in, counts.covariateNetworks > 0, "covariate file", p.covariate);
    return in;
}

std::vector<RunFile> run_output_files(const RunState& s) {
    const RunConfig& c = s.config;
    const OutputNames& n = s.names;
    const char* const out = "output file";
    std::vector<RunFile> files;
    add_if(files, c.directed(), out, n.startStatisticsA);
    add_if(files, c.directed(), out, n.startStatisticsB);
    // The files of a goodness-of-fit run, whether it is the task or follows an estimation.
    auto gof_files = [&] {
        files.push_back({out, n.simulationSyntax});
        files.push_back({out, n.simulation});
        files.push_back({out, n.accept});
        files.push_back({out, n.gof});
    };
    switch (c.task) {
        case TaskKind::Simulation: {
            const SimulationOutputs o = simulation_outputs(c.writeDegreeDistributions,
                                                           c.writeGeodesicDistributions, c.writeClustering);
            files.push_back({out, n.simulationSyntax});
            files.push_back({out, n.parameter});
            files.push_back({out, n.simulation});
            files.push_back({out, n.accept});
            add_if(files, o.degreeDistributions, out, n.degreeDistributionA);
            add_if(files, o.degreeDistributions, out, n.degreeDistributionB);
            add_if(files, o.geodesicDistributions, out, n.geodesicDistributionA);
            add_if(files, o.geodesicDistributions, out, n.geodesicDistributionB);
            add_if(files, o.clustering, out, n.clusterGiantA);
            add_if(files, o.clustering, out, n.clusterGiantB);
            files.push_back({out, n.results});
            break;
        }
        case TaskKind::Estimation:
            files.push_back({out, n.estimation});
            files.push_back({out, n.trace});
            files.push_back({out, n.results});
            // The role text matters beyond the message: run_check_outputs compares it with "update
            // file" to choose its advice.
            for (const std::string& path : update_file_paths(s.model.kind)) {
                files.push_back({"update file", path});
            }
            // Only the lowest bit decides: 1 and 3 add the four goodness-of-fit files, 0 and 2 do
            // not.
            if ((c.gofAfterEstimation & 1) != 0) gof_files();
            break;
        case TaskKind::GoodnessOfFit:
            gof_files();
            files.push_back({out, n.results});
            break;
    }
    return files;
}

bool run_same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    // The file system recognises hard links, whose paths differ even when normalised. If either
    // file is missing or the query fails, the normalised paths decide.
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    return normalised(a) == normalised(b);
}

std::string run_file_key(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // The prefixes keep the two kinds of key apart: device 5 and inode 77 give "file 5:77", a
        // missing file "path " and its normalised form. Creating the file changes its key, so
        // compare only keys taken while the files stay as they are.
        return strprintf("file %llu:%llu", static_cast<unsigned long long>(st.st_dev),
                         static_cast<unsigned long long>(st.st_ino));
    }
    return "path " + normalised(path).string();
}

void run_check_outputs(const RunState& s) {
    const std::vector<RunFile> inputs = run_input_files(s);
    for (const RunFile& o : run_output_files(s)) {
        for (const RunFile& i : inputs) {
            if (!run_same_file(o.path, i.path)) continue;
            const bool update = o.role == "update file";
            throw RunError(strprintf(
                "%s \"%s\"%s is the %s \"%s\"; the run would overwrite its input (%s)", o.role.c_str(),
                o.path.c_str(), update ? " of the working directory" : "", i.role.c_str(), i.path.c_str(),
                update ? "move the input out of the working directory or run from another one"
                       : "choose another outputDir or runName"));
        }
    }
}
