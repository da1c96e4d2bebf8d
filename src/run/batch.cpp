/*
 * Carries out run configurations one after another and reports how each ended. Members come from
 * the command line and from list files, are checked against each other for shared output files,
 * and are then run in order, each yielding one outcome. Outcomes are matched to members by index
 * alone, so both vectors must keep the same order, though the outcomes may stop early. The output
 * check has to precede the first run, because by then a file could already be overwritten. Packing
 * and unpacking are a matching pair: a change to the fields of one needs the same change in the
 * other.
 */
#include "run/batch.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "core/console.h"
#include "core/text_reader.h"
#include "run/driver.h"
#include "run/output_guard.h"
#include "run/tasks.h"
#include "run/verdict.h"

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed std::tmpfile needs no special
// care. Closing a tmpfile also deletes it.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Strips '\r' as well, so lists with Windows line ends work. Blanks inside the text stay: "  a b
// \r" has its first kept character at 2 and its last at 4, giving the three characters "a b".
std::string trimmed(const std::string& line) {
    const char* const blanks = " \t\r\n";
    const std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

// The files of the output directory one configuration's run writes; none when the
// configuration cannot be read (its run will say why).
std::vector<RunFile> member_outputs(const std::string& config, const RunOptions& options, std::FILE* sink) {
    // Goes through the opening steps of a run, start and task section, but does not carry out the
    // task. The two reads share one TextReader, so their order must follow the configuration's
    // own.
    try {
        RunOptions quiet = options;
        // Works on a copy of the options, so sending the console to the sink does not affect the
        // real run later.
        quiet.console = sink;
        quiet.quiet = true;
        // The environment is consulted only when no form was set explicitly and the options allow
        // it.
        if (!quiet.form && quiet.formFromEnvironment) quiet.form = run_form_from_env();
        RunState s(quiet);
        TextReader in = TextReader::open(config, "run configuration");
        run_start(in, s);
        if (!s.config.has_task()) return {};
        task_read_section(in, s);
        std::vector<RunFile> files;
        for (RunFile& f : run_output_files(s)) {
            // Leaving the update file in would make any two estimations of a batch clash over it.
            if (f.role != "update file") files.push_back(std::move(f));
        }
        return files;
    } catch (const std::exception&) {
        // An empty list means no clash can be found for this run, so it does not block the others.
        return {};
    }
}

// Measures the file by seeking to its end, then rewinds to read it. An empty file and a failed
// seek both give an empty string.
std::string read_all(std::FILE* f) {
    std::fflush(f);
    if (std::fseek(f, 0, SEEK_END) != 0) return {};
    const long size = std::ftell(f);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::rewind(f);
    // Cuts the string to the bytes really read, so a short read leaves no zero bytes at the end.
    text.resize(std::fread(text.data(), 1, text.size(), f));
    return text;
}

// The length goes first, so a field may hold colons, line breaks or any other byte without
// escaping: "a:b" becomes "3:a:b" and an empty field "0:".
void put_field(std::string& out, const std::string& field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

// Reads one field written by put_field. `at` and `field` change only on success, when `at` moves
// just past the field.
bool take_field(const std::string& text, std::size_t& at, std::string& field) {
    const std::size_t colon = text.find(':', at);
    // At most 18 digits are accepted, so the sum below stays under 10^18 and cannot overflow 64
    // bits.
    if (colon == std::string::npos || colon == at || colon - at > 18) return false;
    std::uint64_t size = 0;
    for (std::size_t i = at; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        size = size * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    // Compares with what is left after the colon instead of adding to `size`. For "5:hell" the
    // colon is at 1 and 4 bytes are left, so 5 is refused.
    if (size > text.size() - colon - 1) return false;
    field = text.substr(colon + 1, size);
    at = colon + 1 + size;
    return true;
}

}  // namespace

std::vector<BatchMember> batch_read_list(const std::string& path) {
    TextReader in = TextReader::open(path, "batch list");
    std::vector<BatchMember> configs;
    const std::string& text = in.text();
    std::size_t at = 0;
    int lineNumber = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a line break ends at the end of the text; `at` then passes the end
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        // Counted before blank and comment lines are skipped, so error messages give the line's
        // true place in the file.
        ++lineNumber;
        std::string line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        BatchMember member;
        // Tests for "--seed" as a whole word at the start, so a path such as "--seedling.txt" is
        // still taken as a configuration.
        if (line.rfind("--seed", 0) == 0 && (line.size() == 6 || line[6] == ' ' || line[6] == '\t')) {
            const std::string rest = trimmed(line.substr(6));
            const std::size_t blank = rest.find_first_of(" \t");
            // Only the first blank separates seed from path: "--seed 7 a b.txt" gives the value
            // "7" and the path "a b.txt". Without a blank, `blank` is npos and the whole rest is
            // the value.
            const std::string value = rest.substr(0, blank);
            member.seed = run_seed_parse(value);
            // Tests whether a seed is present, not its value, so a parsed 0 is not mistaken for a
            // missing one.
            if (!member.seed) {
                throw RunError(strprintf("batch list \"%s\" line %d: --seed needs a whole number from 0 to "
                                         "4294967295, not \"%s\"",
                                         path.c_str(), lineNumber, value.c_str()));
            }
            line = blank == std::string::npos ? std::string() : trimmed(rest.substr(blank));
            if (line.empty()) {
                throw RunError(strprintf("batch list \"%s\" line %d: no run configuration after the seed",
                                         path.c_str(), lineNumber));
            }
        }
        member.config = line;
        configs.push_back(std::move(member));
    }
    if (configs.empty()) throw RunError(strprintf("batch list \"%s\" names no run configuration", path.c_str()));
    return configs;
}

std::vector<BatchMember> batch_configs(const std::vector<std::string>& configs,
                                       const std::vector<std::string>& lists) {
    std::vector<BatchMember> all;
    // No seed of its own, so batch_run_member leaves the seed in the options as it is.
    for (const std::string& c : configs) all.push_back({c, std::nullopt});
    for (const std::string& list : lists) {
        for (BatchMember& m : batch_read_list(list)) all.push_back(std::move(m));
    }
    return all;
}

void batch_check_outputs(const std::vector<BatchMember>& members, const RunOptions& options) {
    // One scratch file takes the console output of all the trial reads; stderr stands in when it
    // cannot be created.
    FilePtr sink(std::tmpfile());
    WarningSink quiet([](const std::string&) {});
    struct Writer {
        std::size_t run;
        std::string path;
    };
    std::map<std::string, Writer> writers;
    for (std::size_t r = 0; r < members.size(); ++r) {
        for (const RunFile& f : member_outputs(members[r].config, options, sink ? sink.get() : stderr)) {
            // emplace keeps an existing entry, so `it` then points to the first run that claimed
            // the file.
            const auto [it, fresh] = writers.emplace(run_file_key(f.path), Writer{r, f.path});
            // One run may list a file twice; only a different run is a clash. If members 0 and 2
            // share a file, the message names runs 1 and 3.
            if (fresh || it->second.run == r) continue;
            const Writer& first = it->second;
            throw RunError(strprintf("batch: runs %zu (\"%s\") and %zu (\"%s\") would both write the file \"%s\"; "
                                     "no run was started (give them other runName or outputDir values)",
                                     first.run + 1, members[first.run].config.c_str(), r + 1,
                                     members[r].config.c_str(),
                                     f.path.c_str()));
        }
    }
}

// `options` is taken by value, so the console, seed and results pointer set here do not leak into
// the next member's run.
BatchOutcome batch_run_member(const BatchMember& member, RunOptions options, bool capture) {
    BatchOutcome outcome;
    outcome.started = true;
    FilePtr buffer;
    if (capture) {
        buffer.reset(std::tmpfile());
        // Without a scratch file the run still goes ahead, printing to the original console, and
        // the outcome's console text stays empty.
        if (buffer) options.console = buffer.get();
    }
    if (member.seed) options.seed = member.seed;
    RunResults results;
    options.results = &results;
    // A steady clock is unaffected by changes to the system time during a long run.
    const auto start = std::chrono::steady_clock::now();
    outcome.status = run_with_verdict(member.config, options);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed run keeps an empty results path and no convergence verdict, even if it filled part
    // of `results`.
    if (outcome.status == 0) {
        outcome.resultsPath = results.resultsPath;
        if (results.estimation) outcome.converged = results.estimation->converged;
    }
    // Must be read before `buffer` goes out of scope, since closing it deletes the text.
    if (buffer) outcome.console = read_all(buffer.get());
    return outcome;
}

std::string batch_summary_text(const std::vector<BatchMember>& members, const std::vector<BatchOutcome>& outcomes) {
    const std::size_t n = members.size();
    std::size_t completed = 0, failed = 0, notRun = 0;
    for (const BatchOutcome& o : outcomes) {
        if (!o.started) {
            ++notRun;
        } else if (o.status == 0) {
            ++completed;
        } else {
            ++failed;
        }
    }
    std::string text = strprintf("\n==== Batch of %zu run%s: %zu completed, %zu failed", n, n == 1 ? "" : "s",
                                 completed, failed);
    if (notRun > 0) text += strprintf(", %zu not run", notRun);
    text += " ====\n";
    for (std::size_t r = 0; r < n; ++r) {
        const BatchOutcome none;
        // Members beyond the last outcome use a default one, whose `started` is false, and so read
        // "not run".
        const BatchOutcome& o = r < outcomes.size() ? outcomes[r] : none;
        // The order of the tests matters: `converged` is dereferenced only once it is known to
        // hold a value, and a task without a verdict reads "completed".
        const char* verdict = !o.started         ? "not run"
                              : o.status != 0    ? "failed"
                              : !o.converged     ? "completed"
                              : *o.converged     ? "converged"
                                                 : "not converged";
        text += strprintf("run %zu of %zu: %s: %s, %.2f s, %s\n", r + 1, n, members[r].config.c_str(), verdict,
                          o.seconds,
                          o.resultsPath.empty() ? "no results file" : o.resultsPath.c_str());
    }
    return text;
}

int batch_status(const std::vector<BatchOutcome>& outcomes) {
    for (const BatchOutcome& o : outcomes) {
        if (!o.started || o.status != 0) return 1;
    }
    return 0;
}

int batch_run_local(const std::vector<BatchMember>& members, const RunOptions& options) {
    try {
        batch_check_outputs(members, options);
    } catch (const std::exception&) {
        // No run has started at this point, so there is no summary to print.
        run_report_caught("batch");
        return 1;
    }
    std::vector<BatchOutcome> outcomes;
    for (const BatchMember& member : members) {
        outcomes.push_back(batch_run_member(member, options, false));
        // A run stopped by a signal stops the batch: the runs after it are not run.
        if (outcomes.back().status > 128) break;
    }
    const std::string text = batch_summary_text(members, outcomes);
    std::fwrite(text.data(), 1, text.size(), options.console);
    std::fflush(options.console);
    // A signal's status is passed on unchanged, for example 130 instead of the general 1. The
    // empty test protects back() when there were no members.
    return !outcomes.empty() && outcomes.back().status > 128 ? outcomes.back().status : batch_status(outcomes);
}

// Six fields in a fixed order, which unpack reads by index. A started run with status 0 and no
// verdict begins "1:11:01:-" after the heading.
std::string batch_outcome_pack(const BatchOutcome& o) {
    std::string out = "quelt-outcome 1 ";
    put_field(out, o.started ? "1" : "0");
    put_field(out, std::to_string(o.status));
    put_field(out, !o.converged ? "-" : *o.converged ? "1" : "0");
    // Seventeen significant digits are enough for a double to survive the trip through text
    // unchanged.
    put_field(out, strprintf("%.17g", o.seconds));
    put_field(out, o.resultsPath);
    put_field(out, o.console);
    return out;
}

std::optional<BatchOutcome> batch_outcome_unpack(const std::string& text) {
    const std::string head = "quelt-outcome 1 ";
    // Text shorter than the heading compares unequal, so it is refused here too.
    if (text.compare(0, head.size(), head) != 0) return std::nullopt;
    std::size_t at = head.size();
    std::string f[6];
    for (std::string& field : f) {
        if (!take_field(text, at, field)) return std::nullopt;
    }
    // Bytes left after the sixth field mean the text was not packed by batch_outcome_pack.
    if (at != text.size()) return std::nullopt;
    BatchOutcome o;
    o.started = f[0] == "1";
    try {
        // stoi and stod throw on text without a number or out of range; the handler turns that
        // into no outcome.
        o.status = std::stoi(f[1]);
        o.seconds = std::stod(f[3]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (f[2] != "-") o.converged = f[2] == "1";
    o.resultsPath = f[4];
    o.console = f[5];
    return o;
}
