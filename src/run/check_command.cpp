/*
 * Performs a dry run of one run configuration and reports errors, warnings and a summary of what
 * the run would do. A single Checker object carries the state: reading fills the run state and the
 * recorded label positions, loading builds the networks and makes the checks of the chosen task,
 * and label comparison and the summary then work from what was gathered. Each stage sets a flag
 * when it completes, and later stages use these flags to decide what they may touch. The command
 * function at the end parses the arguments, prints the findings and the summary, and turns the
 * error count into an exit status.
 */
#include "run/check_command.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <type_traits>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "estimation/auto_settings.h"
#include "estimation/estimation.h"
#include "estimation/pair_census.h"
#include "network/network_access.h"
#include "sampler/sampler_check.h"
#include "sampler/tie_no_tie.h"
#include "gof/gof.h"
#include "model/model.h"
#include "core/console.h"
#include "core/text_reader.h"
#include "core/utf8.h"
#include "run/config_writer.h"
#include "run/driver.h"
#include "run/output_guard.h"
#include "run/tasks.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"

namespace {

// Ends in its own newline, so the messages below append it with a bare %s.
const char* const kUsage = "usage: quelt check CONFIG\n";

// The 1-based line of a position of the text.
int line_of(const std::string& text, std::size_t position) {
    position = std::min(position, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

bool names_a_line(const std::string& message) {
    for (std::size_t p = message.find("line "); p != std::string::npos; p = message.find("line ", p + 1)) {
        if (p + 5 < message.size() && std::isdigit(static_cast<unsigned char>(message[p + 5]))) return true;
    }
    return false;
}

// Folds case and turns each whitespace character into an underscore, so "Burn In" and "burn_in"
// compare equal. Two spaces in a row give two underscores. The casts to unsigned char are needed
// because isspace and tolower are undefined for negative char values.
std::string normal(const std::string& label) {
    std::string out = label;
    for (char& c : out) {
        c = std::isspace(static_cast<unsigned char>(c)) ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A field may be met under either of its two labels. The empty test keeps a field without a family
// label from matching an empty label found in the file.
bool same_label(const std::string& found, const ConfigField& expected) {
    const std::string f = normal(found);
    return f == normal(expected.label) || (!expected.familyLabel.empty() && f == normal(expected.familyLabel));
}

using Clock = std::chrono::steady_clock;

// How long a trial of the sampler runs to measure its speed on the run's networks.
constexpr double kSpeedTrialSeconds = 0.03;

// Proposals per second of the run's sampler on its networks and model, from a trial of
// about kSpeedTrialSeconds (the networks are the checker's own copies); 0 when the sampler
// could not find a dyad to change.
template <typename Net>
double measured_speed(const SamplerContext<Net>& sampler, int samplerVariant) {
    // The selector is tried first, and its exception becomes the value 0, which describe() takes
    // as "no time estimate" rather than as an error.
    try {
        sampler_check_selector(sampler, samplerVariant);
    } catch (const std::exception&) {
        return 0.0;
    }
    // Chosen once before the clock starts, so that the selection is not part of the time measured.
    const SamplerStep<Net> step = sampler_step_of<Net>(samplerVariant);
    const Clock::time_point start = Clock::now();
    double done = 0.0;
    double seconds = 0.0;
    // Steps go in batches of 1024 so that reading the clock costs little beside them. The body
    // runs at least once and the loop ends only at kSpeedTrialSeconds or later, so the division
    // below never has a zero divisor. One slow batch can make the trial longer than that limit.
    do {
        for (int i = 0; i < 1024; ++i) step(sampler);
        done += 1024.0;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < kSpeedTrialSeconds);
    return done / seconds;
}

// "0.4 s", "25 s", "12 min", "3.5 h".
std::string duration_words(double seconds) {
    // Each limit passes to the next unit only once the number is large enough to read well: 90
    // gives "90 s", 600 gives "10 min" and 9000 gives "2.5 h".
    if (seconds < 0.01) return "under 0.01 s";
    if (seconds < 1.0) return strprintf("%.2g s", seconds);
    if (seconds < 120.0) return strprintf("%.0f s", seconds);
    if (seconds < 7200.0) return strprintf("%.0f min", seconds / 60.0);
    return strprintf("%.1f h", seconds / 3600.0);
}

// Both sides go through normal(), so the label is recognised in upper or lower case alike.
bool is_automatic_label(const std::string& word) { return normal(word) == normal(kAutomaticLabel); }

// Where a line of the text from `from` on starts with the automatic label; npos if none.
std::size_t automatic_label_at(const std::string& text, std::size_t from) {
    // Compares the first word of each line with the label. `from` may lie inside a line; what is
    // left of that line is then treated as a line of its own.
    for (std::size_t at = from; at < text.size();) {
        // Skips spaces and tabs but not newlines, so a blank line gives an empty word instead of
        // borrowing the first word of the next line.
        std::size_t start = at;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
        std::size_t end = start;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (is_automatic_label(text.substr(start, end - start))) return start;
        // Searched from the start of the line, not from the end of the word, so the scan moves on
        // by exactly one line each time.
        const std::size_t eol = text.find('\n', at);
        if (eol == std::string::npos) break;
        at = eol + 1;
    }
    return std::string::npos;
}

// Holds everything one check gathers. It is meant for a single call of run(), which moves the
// result out at its end. Methods report problems by appending to result_.findings, in part through
// add() and caught(), and do not return a status.
class Checker {
public:
    explicit Checker(const std::string& path) : path_(path) {}
    // std::tmpfile may have returned null. The run state then writes to stderr, which is not ours
    // to close, so only sink_ is tested and closed here.
    ~Checker() {
        if (sink_) std::fclose(sink_);
    }
    // A copy would close the same temporary file twice.
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    CheckResult run();

private:
    // A problem at the field whose label was read last (its line), unless the message
    // names its line itself.
    void add(bool error, const std::string& message, std::optional<std::size_t> labelIndex = std::nullopt) {
        // The file is the one checked: "line N: ..." says enough.
        std::string text = message;
        const std::string self = "run configuration \"" + path_ + "\" ";
        if (text.rfind(self + "line ", 0) == 0) text = text.substr(self.size());
        // labelIndex counts from 1, so the default, the number of labels read so far, stands for
        // the last one, and 0 means that none was read. With no usable label the message is kept
        // without a line number.
        if (!names_a_line(message)) {
            const std::size_t count = labelIndex.value_or(labels_.size());
            if (count > 0 && count <= labels_.size()) {
                text = strprintf("line %d: %s", line_of(text_, labels_[count - 1].position), message.c_str());
            }
        }
        result_.findings.push_back({error, text});
    }

    void caught(std::optional<std::size_t> labelIndex = std::nullopt) {
        // Must be called from inside a catch block: the bare throw raises the exception being
        // handled again, and with none active the program would terminate. This lets several
        // handlers share one translation into a finding.
        try {
            throw;
        } catch (const std::bad_alloc&) {
            // Caught ahead of std::exception, its base class, which would otherwise take it and
            // lose the separate wording.
            add(true, "out of memory", labelIndex);
        } catch (const std::exception&) {
            add(true, run_caught_message(path_), labelIndex);
        }
    }

    void read_file();
    void load_data();
    template <typename Net>
    void load_networks();
    void compare_labels();
    void note_text_not_utf8();
    void describe();

    std::string path_;
    // Kept here because the reader ends with read_file(), while line numbers are worked out from
    // it until the end of the check.
    std::string text_;
    // Filled by the reader through a pointer as it goes, so at any moment the last entry is the
    // field being read. The positions are offsets into text_.
    std::vector<LabelSeen> labels_;
    std::FILE* sink_ = std::tmpfile();  // the readers' console lines, not shown
    // Its initializer reads sink_, so sink_ has to stay declared before it: members are
    // initialized in the order of their declaration.
    RunState s_{RunOptions{std::nullopt, sink_ ? sink_ : stderr}};
    // These three flags are set in this order, each only after its stage ended without an
    // exception. The summary shows no more than they allow.
    bool headerRead_ = false;
    bool sectionRead_ = false;
    bool dataLoaded_ = false;
    // -1 marks a density not yet computed; 0 is a real value, that of a network without ties.
    double densityA_ = -1.0, densityB_ = -1.0;
    double proposalsPerSecond_ = 0.0;  // the sampler's speed on the run's networks, 0 when unknown
    CheckResult result_;
};

void Checker::read_file() {
    std::optional<TextReader> in;
    try {
        in.emplace(TextReader::open(path_, "run configuration"));
    } catch (const std::exception&) {
        // No label has been recorded yet, so this finding gets no line number from add(). The
        // flags stay false, which leaves the summary empty.
        caught();
        return;
    }
    text_ = in->text();
    // Has to come before run_start, or the labels of the header fields would be missing from the
    // list and every later comparison by position would be off.
    in->record_labels(&labels_);
    // A value the readers cannot take is an error of the file, though the run goes on
    // with the field's default.
    WarningSink sink([this](const std::string& w) { add(true, w); });
    try {
        run_start(*in, s_);
        // Set only once the header was read in full, because describe() prints the task, the run
        // name and the sampler on the strength of it.
        headerRead_ = true;
        const RunConfig& c = s_.config;
        // Returning here leaves sectionRead_ false: no data is loaded, but the labels are still
        // compared and the header still described, which can show why the task number is wrong.
        if (!c.has_task()) {
            add(true, strprintf("task %d with networkKind %d names no task; the run would do nothing",
                                number_of(c.task), number_of(c.networkKind)));
            return;
        }
        task_read_section(*in, s_);
        task_choose_form(s_);
        // Set after the form is chosen as well, since run() goes on to load_data() on this flag
        // and the networks are built in that form.
        sectionRead_ = true;
    } catch (const std::exception&) {
        caught();
        return;
    }
    if (!in->at_end()) {
        const std::size_t at = in->position();
        // Quotes at most 40 characters of the remaining text, cut at the first newline. When there
        // is none, find gives npos and substr keeps the whole piece.
        std::string rest = in->text().substr(at, std::min<std::size_t>(40, in->text().size() - at));
        rest = rest.substr(0, rest.find('\n'));
        // The automatic line is read only right after the estimation settings: one that
        // stands further on is lost, and the run would go on without the automatic mode.
        const std::size_t automatic = automatic_label_at(text_, at);
        // Only an estimation makes the stray automatic line an error; for other tasks it is
        // ordinary trailing text and gives the warning below. Both findings bypass add(), which
        // would attach the line of the last label read instead of the line of the leftover text.
        if (s_.config.task == TaskKind::Estimation && automatic != std::string::npos) {
            result_.findings.push_back(
                {true, strprintf("line %d: the line \"%s\" is not read: it must directly follow the last estimation "
                                 "setting, and the run would go on without the automatic mode",
                                 line_of(text_, automatic), kAutomaticLabel)});
        } else {
            result_.findings.push_back(
                {false, strprintf("line %d: the file goes on after the last field the run reads (\"%s\"); the run "
                                  "ignores it",
                                  line_of(text_, at), rest.c_str())});
        }
    }
}

template <typename Net>
void Checker::load_networks() {
    // Follows the run's own order: build the networks, check the output files, then make the
    // checks of the task. A check that fails throws, and load_data() turns that into a finding.
    // The networks live only in this function, so what the summary needs of them is stored in
    // members.
    NetworkPair<Net> nets = task_networks<Net>(s_);
    run_check_outputs(s_);
    const RunConfig& c = s_.config;
    const StatContext ctx{s_.model, s_.data, s_.params};
    const SamplerContext<Net> sampler = run_sampler_context(s_, nets.A, nets.B, ctx);
    // Taken before the speed trial at the end, whose steps change these same networks.
    densityA_ = network_density(nets.A);
    densityB_ = network_density(nets.B);
    // The checks each task makes before it writes its first file.
    switch (c.task) {
        case TaskKind::Simulation:
            // With neither burn-in nor proposals no step would be taken, so an unusable sampler is
            // no error then. The trial below tests the selector too, but swallows its exception.
            if (c.burnIn > 0.0 || c.proposalCount > 0.0) sampler_check_selector(sampler, c.samplerVariant);
            break;
        case TaskKind::Estimation: {
            const EstimationSettings settings{c.multiplicationFactor, c.subphaseCount, c.phase3Steps,
                                              c.initialGain, c.samplerVariant};
            const EstimationRun<Net> run{sampler, s_.params, settings, s_.names.estimation, s_.console};
            // Zero runs is allowed and gives only the warning below, so the check of the
            // estimation itself is skipped; the memory and model checks are made all the same.
            if (c.estimationRuns > 0) {
                estimation_check(run);
            }
            task_check_estimation_memory(s_);
            if (c.estimationRuns < 1) add(false, "estimationRuns is below 1: no estimation run is done");
            task_check_estimation_model(s_);
            break;
        }
        case TaskKind::GoodnessOfFit: {
            task_check_gof_samples(s_);
            const GofFiles files{s_.names.gof, s_.names.simulation, s_.names.accept};
            // The sample interval is an integer in the configuration and a floating-point number
            // here, hence the explicit cast: narrowing inside braces would not compile.
            const GofSettings settings{c.burnIn, c.proposalCount, static_cast<double>(c.sampleInterval),
                                       c.samplerVariant};
            const GofRun<Net> run{sampler, settings, files, s_.console};
            gof_check(run);
            break;
        }
    }
    // Reached only when no check above threw. Otherwise the speed stays 0 and the summary leaves
    // out its time estimate.
    proposalsPerSecond_ = measured_speed(sampler, c.samplerVariant);
}

void Checker::load_data() {
    // Warnings stay warnings here, unlike in read_file(). They are pushed directly because all
    // labels have been read by now, and add() would tie a problem in a data file to the unrelated
    // last line of the configuration.
    WarningSink sink([this](const std::string& w) { result_.findings.push_back({false, w}); });
    // A network matrix the run would read short (the rest as no tie) is refused here: it
    // is nearly always the file of another number of actors.
    ShortMatrixRefusal refuseShort;
    try {
        // The order matters: the parameter vector is filled from the model before load_networks()
        // passes it on to the statistics and the sampler.
        task_load_attributes(s_);
        task_allocate_vectors(s_);
        param_vector_fill(s_.model, s_.params);
        // In the form the run takes, so that a large network is read as the run reads it.
        visit_run(s_, [&]<typename Net>() { load_networks<Net>(); });
        // Stays false if anything above threw, even late. The densities may already be set by
        // then, so the summary can show them while it omits the parameter table.
        dataLoaded_ = true;
    } catch (const std::exception&) {
        result_.findings.push_back({true, run_caught_message(path_)});
    }
    // The error_code overload makes a failed query count as "not a directory" instead of throwing.
    // This test stands outside the try block, so a bad output directory is reported even when the
    // data failed to load.
    std::error_code ec;
    if (!std::filesystem::is_directory(s_.config.outputDir, ec)) {
        result_.findings.push_back({true, strprintf("outputDir \"%s\" is not an existing directory; the run "
                                                    "writes its files there",
                                                    s_.config.outputDir.c_str())});
    } else if (::access(s_.config.outputDir.c_str(), W_OK | X_OK) != 0) {
        // Creating a file in a directory takes write and search permission, so both are asked for.
        // errno still holds the reason from access(), as nothing in between sets it.
        result_.findings.push_back({true, strprintf("outputDir \"%s\" cannot be written to (%s); the run "
                                                    "writes its files there",
                                                    s_.config.outputDir.c_str(), std::strerror(errno))});
    }
}

// The labels read against those `quelt init` writes for the configuration read. A file
// whose labels never meet ours is judged by its values alone; one whose labels follow
// ours and then part from them for good has a line missing or repeated.
void Checker::compare_labels() {
    // The expected labels are built from the configuration as read, with the attribute and
    // covariate names put in by kind. This is why the comparison runs after the data is loaded.
    ConfigDraft draft{s_.config, s_.model, {}};
    draft.names[static_cast<int>(AttrKind::Binary)] = s_.data.table.binaryNames;
    draft.names[static_cast<int>(AttrKind::Continuous)] = s_.data.table.continuousNames;
    draft.names[static_cast<int>(AttrKind::Categorical)] = s_.data.table.categoricalNames;
    for (const CovariateNetwork& cov : s_.data.covariates) {
        draft.names[static_cast<int>(AttrKind::Covariate)].push_back(cov.name);
    }
    const std::vector<ConfigField> expected = config_fields(draft);
    // Only positions that both lists have can be compared; matches() answers false from n on, so
    // callers may ask about i + 1 without a test of their own.
    const std::size_t n = std::min(expected.size(), labels_.size());
    auto matches = [&](std::size_t i) { return i < n && same_label(labels_[i].text, expected[i]); };
    std::size_t first = 0;
    while (first < n && !matches(first)) ++first;
    if (first == n) return;  // the file's own labels throughout
    for (std::size_t i = first + 1; i < n; ++i) {
        if (matches(i)) continue;
        const LabelSeen& found = labels_[i];
        const int line = line_of(text_, found.position);
        // The automatic line read as another field: a line before it is missing, and its
        // value went into that field.
        if (is_automatic_label(found.text)) {
            // Put at the front and followed by a return: once a line is known to be missing, the
            // later labels would only repeat the same problem.
            result_.findings.insert(
                result_.findings.begin(),
                {true, strprintf("line %d: label \"%s\" where \"%s\" is expected: a line before it is missing, so its "
                                 "value is read into \"%s\"",
                                 line, found.text.c_str(), expected[i].label.c_str(), expected[i].label.c_str())});
            return;
        }
        // A shift: the label found is one of ours a few fields away, and the labels after
        // it do not come back to their places.
        auto ours_at = [&](std::size_t at, int k) {
            // Signed arithmetic, since at + k can fall below zero for the first labels. Only the
            // expected side is range-checked here; the caller makes sure that `at` is a label that
            // exists.
            const long long j = static_cast<long long>(at) + k;
            return j >= 0 && j < static_cast<long long>(expected.size()) &&
                   same_label(labels_[at].text, expected[static_cast<std::size_t>(j)]);
        };
        // True when the next label is also out of place, or there is none to compare. One shifted
        // label is then enough evidence; if the next label is back in its place, it must itself
        // fit the same shift.
        const bool sustained = i + 1 >= n || !matches(i + 1);
        int shift = 0;
        // Tries the smallest shifts first, a missing line before an extra one. Expected a b c d,
        // file a c d: at the second label c is found one field ahead, and so is d after it, so k =
        // 1 and one line is missing. With the file a b b c, the third label fits k = -1: one line
        // too many.
        for (int k : {1, -1, 2, -2, 3, -3}) {
            if (!ours_at(i, k)) continue;
            const bool nextShifted = i + 1 >= labels_.size() || ours_at(i + 1, k);
            if (nextShifted || sustained) {
                shift = k;
                break;
            }
        }
        if (shift != 0) {
            const std::string why =
                shift > 0 ? strprintf("%d line%s before it %s missing", shift, shift > 1 ? "s" : "",
                                      shift > 1 ? "are" : "is")
                          : strprintf("%d line%s before it %s repeated or extra", -shift, shift < -1 ? "s" : "",
                                      shift < -1 ? "are" : "is");
            // First: it explains the problems of the fields after it.
            result_.findings.insert(
                result_.findings.begin(),
                {true, strprintf("line %d: label \"%s\" where \"%s\" is expected: %s, so the values from here on "
                                 "are read into the wrong fields",
                                 line, echo_token(found.text).c_str(), expected[i].label.c_str(), why.c_str())});
            return;
        }
        // The file's own labels for a stretch: one warning for it.
        std::size_t last = i;
        while (last + 1 < n && !matches(last + 1)) ++last;
        if (last == i) {
            result_.findings.push_back({false, strprintf("line %d: label \"%s\" where \"%s\" is expected; its value "
                                                         "is read as that of \"%s\"",
                                                         line, echo_token(found.text).c_str(), expected[i].label.c_str(),
                                                         expected[i].label.c_str())});
        } else {
            result_.findings.push_back(
                {false, strprintf("lines %d to %d: %zu labels differ from the expected ones (\"%s\" where \"%s\" is "
                                  "expected, ...); their values are read by position",
                                  line, line_of(text_, labels_[last].position), last - i + 1, echo_token(found.text).c_str(),
                                  expected[i].label.c_str())});
        }
        i = last;
    }
    // Given only when there are no errors so far, because a reading that broke off also leaves the
    // label list short, and the end of the file would then be the wrong explanation.
    if (labels_.size() < expected.size() && result_.errors() == 0) {
        const std::size_t at = labels_.size();
        result_.findings.push_back(
            {false, strprintf("line %d: the file ends before \"%s\"; it and every field after it keep their "
                              "defaults",
                              line_of(text_, text_.size()), expected[at].label.c_str())});
    }
}

const char* task_text(TaskKind task) {
    switch (task) {
        case TaskKind::Simulation: return "simulation";
        case TaskKind::Estimation: return "estimation";
        case TaskKind::GoodnessOfFit: return "goodness of fit";
    }
    // Reached for a number that matches no task, which the summary can meet: the header is
    // described even when the task is not valid.
    return "no task";
}

const char* dyad_mode_text(DyadMode mode) {
    switch (mode) {
        case DyadMode::Both: return "both networks";
        case DyadMode::BOnly: return "network B only";
        case DyadMode::AOnly: return "network A only";
        case DyadMode::Permitted: return "permitted dyads only";
    }
    // For a mode number outside the four named above, so that the summary still prints.
    return "?";
}

const char* block_text(Block b) { return b == Block::A ? "A" : b == Block::B ? "B" : "AB"; }

// Builds the summary text in stages and adds no findings. It prints only what the flags vouch for:
// nothing without the header, the header alone without the task section, and no parameter table or
// output files without the data.
void Checker::describe() {
    const RunConfig& c = s_.config;
    std::string& o = result_.summary;
    if (!headerRead_) return;
    o += strprintf("Task: %s of %s networks (task %d, network kind %d)\n", task_text(c.task),
                   c.directed() ? "directed" : "undirected", number_of(c.task), number_of(c.networkKind));
    o += strprintf("Run name: %s; output directory: %s\n", c.runName.c_str(), c.outputDir.c_str());
    o += strprintf("Actors: %d\n", c.actorCount);
    o += strprintf("Sampler: variant %d; dyad mode %d (%s)\n", c.samplerVariant, number_of(c.dyadMode),
                   dyad_mode_text(c.dyadMode));
    if (!sectionRead_) return;

    const Model& m = s_.model;
    const ModelCounts& counts = m.counts;
    o += "Files:\n";
    if (c.dyadMode == DyadMode::Permitted) {
        o += strprintf("  permitted dyads of A: %s\n  permitted dyads of B: %s\n", c.permittedPathA.c_str(),
                       c.permittedPathB.c_str());
    }
    // Without a path for A the simulation starts from random networks, whose density appears under
    // the settings instead.
    if (c.task == TaskKind::Simulation && !c.startPathA.empty()) {
        o += strprintf("  start network A: %s", c.startPathA.c_str());
        // Zero is a valid density, so the test is for the -1 that marks an unknown one.
        if (densityA_ >= 0) o += strprintf(" (density %.4f)", densityA_);
        o += strprintf("\n  start network B: %s", c.startPathB.c_str());
        if (densityB_ >= 0) o += strprintf(" (density %.4f)", densityB_);
        o += "\n";
    }
    if (c.task != TaskKind::Simulation) {
        o += strprintf("  observed network A: %s", c.observedPathA.c_str());
        if (densityA_ >= 0) o += strprintf(" (density %.4f)", densityA_);
        o += strprintf("\n  observed network B: %s", c.observedPathB.c_str());
        if (densityB_ >= 0) o += strprintf(" (density %.4f)", densityB_);
        o += "\n";
    }
    struct KindInfo {
        AttrKind kind;
        const char* noun;
        // Both pointers refer to data owned elsewhere. That includes the local covariateNames,
        // which therefore has to be filled before the table below is built and must not change
        // afterwards.
        const std::string* path;
        const std::vector<std::string>* names;
    };
    std::vector<std::string> covariateNames;
    for (const CovariateNetwork& cov : s_.data.covariates) covariateNames.push_back(cov.name);
    const KindInfo kinds[] = {
        {AttrKind::Binary, "binary attributes", &m.paths.binary, &s_.data.table.binaryNames},
        {AttrKind::Continuous, "continuous attributes", &m.paths.continuous, &s_.data.table.continuousNames},
        {AttrKind::Categorical, "categorical attributes", &m.paths.categorical, &s_.data.table.categoricalNames},
        {AttrKind::Covariate, "covariate networks", &m.paths.covariate, &covariateNames},
    };
    for (const KindInfo& k : kinds) {
        // The count comes from the model while the names come from the loaded files, so after a
        // failed load there can be a count with fewer names behind it.
        const int count = model_attribute_count(m, k.kind);
        if (count == 0) continue;
        o += strprintf("  %s: %s (%d:", k.noun, k.path->c_str(), count);
        for (const std::string& name : *k.names) o += " " + name;
        o += ")\n";
    }

    if (dataLoaded_) {
        o += "Files the run writes:\n";
        for (const RunFile& f : run_output_files(s_)) o += strprintf("  %s: %s\n", f.role.c_str(), f.path.c_str());
    }

    o += strprintf("Model: %d parameters (block A %d, block B %d, block AB %d)\n", counts.total(), counts.nA(),
                   counts.nB(), counts.nAB());
    if (dataLoaded_) {
        const Catalogue& cat = catalogue(m.kind);
        const std::vector<ParamEntry> layout = param_layout(m);
        // Starts at 5, the length of the heading "label", and grows to the longest parameter
        // label, so that heading and rows line up.
        std::size_t width = 5;
        std::vector<std::string> names;
        for (const ParamEntry& e : layout) {
            names.push_back(param_entry_label(m, e, s_.data));
            width = std::max(width, names.back().size());
        }
        o += strprintf("  %-3s %-*s  %-5s  %-12s  %s\n", "#", static_cast<int>(width), "label", "block", "value", "lambda");
        for (std::size_t p = 0; p < layout.size(); ++p) {
            const ParamEntry& e = layout[p];
            std::string lambda = "-";
            // The structural test comes first because e.effect is used as an index into the
            // structural effects only for such entries. Other rows keep "-".
            if (e.structural && cat.structural[e.effect].alternating) {
                lambda = config_number(m.structural[e.effect].lambda);
            }
            const std::string value = config_number(s_.params[p]);
            std::string note;
            // The network kind is tested together with the effect, because the directed and
            // undirected effects are numbered separately and the same index can mean another
            // effect in the other kind.
            const bool tie = e.structural && ((m.kind == NetworkKind::Directed &&
                                               (e.effect == idx(DEff::ArcA) || e.effect == idx(DEff::ArcB))) ||
                                              (m.kind == NetworkKind::Undirected &&
                                               (e.effect == idx(UEff::EdgeA) || e.effect == idx(UEff::EdgeB))));
            if (c.task == TaskKind::Estimation && tie && s_.params[p] == 0.0) {
                const double d = e.block == Block::A ? densityA_ : densityB_;
                // The open range keeps the logarithm finite: at d = 0 or d = 1 the quotient would
                // be 0 or a division by zero. For d = 0.2 the note shows ln(0.25) = -1.3863.
                if (d > 0.0 && d < 1.0) note = strprintf("  (starts at ln(d/(1-d)) = %.4f)", std::log(d / (1.0 - d)));
            }
            if (!note.empty()) lambda = strprintf("%-6s%s", lambda.c_str(), note.c_str());
            // p counts from 0 through both the layout and the parameter vector; the table numbers
            // them from 1.
            o += strprintf("  %-3zu %-*s  %-5s  %-12s  %s\n", p + 1, static_cast<int>(width), names[p].c_str(),
                           block_text(e.block), value.c_str(), lambda.c_str());
        }
        // Attribute selections: per attribute the families in the model.
        bool any = false;
        for (const KindInfo& k : kinds) {
            const int count = model_attribute_count(m, k.kind);
            for (int i = 0; i < count; ++i) {
                std::string families;
                for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
                    // A family is listed when it belongs to this kind of attribute and its
                    // selection in the model contains attribute i.
                    if (cat.families[f].kind != k.kind || !m.families[f].in(i)) continue;
                    families += families.empty() ? "" : ", ";
                    families += std::string(cat.families[f].label);
                }
                // The heading waits for the first attribute, so a model without attributes gets no
                // empty section.
                if (!any) o += "Attribute selections:\n";
                any = true;
                // Falls back to the index when fewer names than attributes are known.
                const std::string name = i < static_cast<int>(k.names->size()) ? (*k.names)[i] : std::to_string(i);
                o += strprintf("  %s \"%s\": %s\n", k.noun, name.c_str(), families.empty() ? "none" : families.c_str());
            }
        }
    }

    o += "Settings:\n";
    if (c.task == TaskKind::Estimation) {
        // Only the lowest bit of gofAfterEstimation decides the yes or no: 1 and 3 print "yes", 0
        // and 2 print "no".
        o += strprintf("  subphases %d, initial gain %s, multiplication factor %d, phase-3 steps %d, up to %d "
                       "run%s, goodness of fit after a converged run: %s\n",
                       c.subphaseCount, config_number(c.initialGain).c_str(), c.multiplicationFactor, c.phase3Steps,
                       c.estimationRuns, c.estimationRuns == 1 ? "" : "s", (c.gofAfterEstimation & 1) ? "yes" : "no");
        if (c.automatic == 1) {
            // One value other than 0 is enough for the whole vector to count as given.
            const bool given = std::any_of(s_.params.begin(), s_.params.end(), [](double v) { return v != 0.0; });
            o += "Automatic mode (the last line \"Automatic 1\"): the run chooses its own settings:\n";
            o += given ? "  start: the starting values given (some is not 0)\n"
                       : "  start: the maximum pseudo-likelihood estimate (every starting value is 0)\n";
            // When the exact draw applies there is no chain of proposals, so the lines on
            // proposals, the pilot and the first two phases are left out; phase 3 and the limit on
            // runs are described for both.
            if (pair_census_applies(s_.model, number_of(c.dyadMode), c.samplerVariant)) {
                o += "  steps: every effect reads one pair of actors, so every step is one exact draw of the\n"
                     "    states of all pairs (1 iteration a step, no pilot chain); the multiplication factor\n"
                     "    is not used\n";
            } else {
                o += "  proposals: toggles become tie/no-tie proposals (every other one takes a present tie away),\n"
                     "    which sample the same distribution; swaps stay as they are\n";
                if (tie_no_tie_cross_moves(static_cast<std::size_t>(s_.model.counts.nAB())) &&
                    c.samplerVariant != 1 && !(c.directed() && c.samplerVariant == 2)) {
                    const int mode = number_of(c.dyadMode);
                    // Modes 1 and 2 get the wording with one free and one fixed network, the
                    // others the wording in which either network can change.
                    o += mode == 1 || mode == 2
                             ? "  cross-network moves: one proposal in eight toggles, in the free network, the dyad of\n"
                               "    a tie of the fixed one (the model has effects of both networks together)\n"
                             : "  cross-network moves: one proposal in eight toggles, in the other network, the dyad of\n"
                               "    a present tie (the model has effects of both networks together)\n";
                }
                if (tie_no_tie_reverse_moves(s_.model) && c.samplerVariant != 1 && c.samplerVariant != 2) {
                    o += "  reverse-dyad moves: one proposal in eight toggles the reverse dyad of a present tie\n"
                         "    (the model has an effect of mutual ties)\n";
                }
                o += "  proposals per step: half the slowest autocorrelation time of a pilot at the start, on\n"
                     "    every chain; the multiplication factor is not used\n";
                o += "  phase 1: 8 steps a chain (at least 3p + 7 in all), for the matrix that steers phase 2\n";
                o += "  phase 2: its last two subphases only, where the pilot finds the start near the solution\n"
                     "    (the last alone nearer still); the last subphase at three times the steps of the others\n";
            }
            // The larger of the two numbers is shown as the limit, so that it cannot fall below
            // the minimum printed before it when the configuration asks for many steps.
            o += strprintf("  phase 3: at least %d steps, more until the Monte Carlo error of every t-ratio is at most "
                           "%.2f (at most %d steps)\n",
                           c.phase3Steps, kAutoMcError, std::max(c.phase3Steps, kAutoPhase3MaxSteps));
            o += strprintf("  runs: until one converges, at most %d; each after the first starts from a Newton step on "
                           "the last phase 3\n",
                           c.estimationRuns);
        } else if (dataLoaded_) {
            // Needs the loaded data, as the steps depend on the observed densities. What follows
            // is an upper bound for one run, built up phase by phase in `most`.
            const int p = counts.total();
            const double d = densityB_ < densityA_ ? densityA_ : densityB_;
            // With 50 actors, c = 2 and d = 0.1 the product printed below is 50 x 50 x 2 x 0.1 x
            // 0.9 = 450 proposals per step.
            const double n1 = estimation_proposals_per_step(c.actorCount, c.multiplicationFactor, d);
            o += strprintf("Steps of an estimation run (p = %d):\n", p);
            o += strprintf("  proposals per step: n x n x c x d x (1 - d) = %d x %d x %d x %.4f x %.4f = %.1f "
                           "(d the larger observed density)\n",
                           c.actorCount, c.actorCount, c.multiplicationFactor, d, 1.0 - d, n1);
            o += strprintf("  phase 1: 3p + 7 = %d steps\n", 3 * p + 7);
            double most = 3.0 * p + 7;
            for (int k = 0; k < c.subphaseCount; ++k) {
                // The lower bound grows by a factor of 2^(4/3), about 2.52, per subphase, and the
                // upper one lies 200 above it. For p = 5, subphase 0 has the bounds 12 and 212 and
                // prints "13 to 212"; subphase 1 has 30.24 and 230.24 and prints "31 to 231".
                const double nkmin = std::pow(2.0, 4.0 * k / 3.0) * (p + 7);
                const double nkmax = nkmin + 200.0;
                o += strprintf("  phase 2, subphase %d: %.0f to %.0f steps\n", k, std::floor(nkmin) + 1,
                               std::ceil(nkmax));
                // Adds the rounded upper bound, so the total stays a maximum. For p = 5 and two
                // subphases it is 22 + 212 + 231 = 465 before phase 3 is added.
                most += std::ceil(nkmax);
            }
            o += strprintf("  phase 3: %d steps\n", c.phase3Steps);
            most += c.phase3Steps;
            o += strprintf("  at most %.0f steps, about %.3g proposals, per run\n", most, most * std::ceil(n1));
            if (proposalsPerSecond_ > 0.0) {
                // A step takes a whole number of proposals, hence the rounding up. 1234 steps of
                // 450 proposals are 555300; at a million proposals per second that is about 0.56
                // s.
                const double run = most * std::ceil(n1) / proposalsPerSecond_;
                o += strprintf("Time: at most about %s per run, %s for all %d run%s (the sampler made %.3g "
                               "proposals/s on these networks in a trial of %.0f ms)\n",
                               duration_words(run).c_str(), duration_words(run * std::max(c.estimationRuns, 0)).c_str(),
                               c.estimationRuns, c.estimationRuns == 1 ? "" : "s", proposalsPerSecond_,
                               kSpeedTrialSeconds * 1000.0);
            }
        }
    } else {
        if (c.task == TaskKind::Simulation) {
            o += strprintf("  density of the random starting networks %s; degree distributions %d, geodesic "
                           "distributions %d, clustering %d\n",
                           config_number(c.density).c_str(), c.writeDegreeDistributions,
                           c.writeGeodesicDistributions, c.writeClustering);
        }
        o += strprintf("  burn-in %s proposals, then %s proposals with %d samples, one every %d proposals\n",
                       config_number(c.burnIn).c_str(), config_number(c.proposalCount).c_str(), c.sampleCount,
                       c.sampleInterval);
        if (dataLoaded_ && proposalsPerSecond_ > 0.0) {
            // Each count is held at 0 or above on its own, so that a negative one does not reduce
            // the other; load_networks() likewise looks only for counts above 0.
            const double proposals = std::max(c.burnIn, 0.0) + std::max(c.proposalCount, 0.0);
            o += strprintf("Time: about %s for the %.3g proposals of burn-in and run, besides the samples' own work "
                           "(the sampler made %.3g proposals/s on these networks in a trial of %.0f ms)\n",
                           duration_words(proposals / proposalsPerSecond_).c_str(), proposals, proposalsPerSecond_,
                           kSpeedTrialSeconds * 1000.0);
        }
    }
}

// Names and paths that are not UTF-8 are taken as Latin-1 in the results file (which must
// be UTF-8): said once, as the run says it.
void Checker::note_text_not_utf8() {
    const RunConfig& c = s_.config;
    // Collects pointers, not copies, into the configuration, the model and the data, none of which
    // changes during this method. Names that were not loaded are simply absent.
    std::vector<const std::string*> texts = {&c.runName,       &c.outputDir,         &c.permittedPathA,
                                             &c.permittedPathB, &c.observedPathA,     &c.observedPathB,
                                             &c.startPathA,     &c.startPathB,
                                             &s_.model.paths.binary, &s_.model.paths.continuous,
                                             &s_.model.paths.categorical, &s_.model.paths.covariate};
    for (const auto* names : {&s_.data.table.binaryNames, &s_.data.table.continuousNames,
                              &s_.data.table.categoricalNames}) {
        for (const std::string& name : *names) texts.push_back(&name);
    }
    for (const CovariateNetwork& cov : s_.data.covariates) texts.push_back(&cov.name);
    for (const std::string* t : texts) {
        // Plain ASCII is valid UTF-8, so ordinary names pass here. The first text that fails gives
        // the one warning, and the return skips the rest.
        if (utf8_valid(*t)) continue;
        // The text is converted before it is quoted, so that the finding itself is valid UTF-8.
        result_.findings.push_back(
            {false, strprintf("\"%s\" is not UTF-8 text; the results file takes it (and any other such name or "
                              "path) as Latin-1",
                              echo_token(utf8_from_latin1_bytes(*t)).c_str())});
        return;
    }
}

// The order counts. Labels are compared after loading, because the expected ones contain attribute
// names, and even when reading failed, because a missing line is often the cause. The summary
// comes last, when all flags and measurements are settled. Moving result_ out leaves the object
// spent, so this is to be called once.
CheckResult Checker::run() {
    read_file();
    if (sectionRead_) load_data();
    if (headerRead_) note_text_not_utf8();
    if (!labels_.empty()) compare_labels();
    describe();
    return std::move(result_);
}

}  // namespace

int CheckResult::errors() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const CheckFinding& f) { return f.error; }));
}

// Every finding is either an error or a warning, so the rest after the errors are the warnings.
int CheckResult::warnings() const { return static_cast<int>(findings.size()) - errors(); }

// Uses a fresh Checker for each call, so no state passes from one configuration to the next.
// Standard exceptions raised while reading or loading come back as findings in the result.
CheckResult check_configuration(const std::string& path) {
    Checker checker(path);
    return checker.run();
}

// Returns 0 when no error was found, even with warnings, 1 when there was at least one, and 2 when
// the command line itself is wrong. The report and the help go to `out`, complaints about the
// arguments to stderr.
int run_check_command(const std::vector<std::string>& args, std::FILE* out) {
    std::vector<std::string> paths;
    for (const std::string& a : args) {
        // Arguments are handled from left to right, so help asked for after an unknown option is
        // not reached.
        if (a == "-h" || a == "--help") {
            std::fprintf(out,
                         "%s\nReads the run configuration CONFIG as the run would, loads its network,\n"
                         "attribute and covariate files, and writes nothing. Lists every error and\n"
                         "warning with its line, compares the labels with those `quelt init` writes\n"
                         "(a missing or repeated line shows as labels one field off), then shows what\n"
                         "the run will do. A value of the configuration that the run cannot read\n"
                         "counts as an error here, though the run would go on with the field's\n"
                         "default. Exit status: 0 when no error was found, 1 otherwise.\n",
                         kUsage);
            return 0;
        }
        // A lone "-" is not taken as an option but kept as a path, and so is an empty argument.
        if (!a.empty() && a[0] == '-' && a != "-") {
            std::fprintf(stderr, "quelt: check: unknown option \"%s\"\n%s", a.c_str(), kUsage);
            return 2;
        }
        paths.push_back(a);
    }
    // Tested after the loop, so that none and several are refused alike before any file is opened.
    if (paths.size() != 1) {
        std::fprintf(stderr, "quelt: check needs one run configuration\n%s", kUsage);
        return 2;
    }
    const CheckResult r = check_configuration(paths[0]);
    std::fprintf(out, "Checking %s\n", paths[0].c_str());
    for (const CheckFinding& f : r.findings) {
        std::fprintf(out, "%s: %s\n", f.error ? "error" : "warning", f.text.c_str());
    }
    // Empty when the header could not be read; the findings above then stand alone.
    std::fputs(r.summary.c_str(), out);
    std::fprintf(out, "%s: %d error%s, %d warning%s\n", r.errors() == 0 ? "OK" : "FAILED", r.errors(),
                 r.errors() == 1 ? "" : "s", r.warnings(), r.warnings() == 1 ? "" : "s");
    std::fflush(out);
    // Uses the same test as the "OK" or "FAILED" printed above, so the text and the exit status
    // agree.
    return r.errors() == 0 ? 0 : 1;
}
