/*
 * Reads a run configuration strictly forward from an open TextReader. Nothing is found by name
 * except the optional closing lines, so the public readers must be called in file order, the
 * header first. Each field's line goes into config.lines before its value is judged, which lets a
 * failure here or a check after the reading say where the field stood. Fields that must be there
 * end the run through fail; the others go through defaulted_field, which warns and moves on. The
 * simulation tail depends on the header, because config.task decides whether start networks are
 * looked for.
 */
#include "run/config.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "core/console.h"
#include "core/text_reader.h"

namespace {

// Callers use an optional's value straight after testing it and calling this, so it must never
// return.
[[noreturn]] void fail(const TextReader& in, int line, const std::string& what) {
    throw RunError(config_where(in.name(), line) + ": " + what);
}

// Labels carry no meaning: one word, skipped with the white space around it.
void skip_label(TextReader& in) { (void)in.label(); }

// The line of the field that comes next, recorded under its name.
int field_line(TextReader& in, RunConfig& config, const char* field) {
    // Has to be called after the label is skipped and before the value is read, because it asks
    // for the line of whatever comes next.
    int line = in.next_line();
    config.lines.set(field, line);
    return line;
}

// T picks the reader call at compile time; a type other than int or float falls to real(). An
// empty result says only that no number was had, not whether the token was consumed, so callers
// that go on must compare positions.
template <typename T>
std::optional<T> read_number(TextReader& in) {
    if constexpr (std::is_same_v<T, int>) {
        return in.integer();
    } else if constexpr (std::is_same_v<T, float>) {
        return in.real_float();
    } else {
        return in.real();
    }
}

// Text of the default that a warning says is kept. Each T used with defaulted_field needs an
// overload here: a double would be ambiguous between these two and would not compile.
std::string show(int v) { return strprintf("%d", v); }
std::string show(float v) { return strprintf("%g", static_cast<double>(v)); }

// A number without a default: the run cannot go on without it.
template <typename T>
T required_number(TextReader& in, RunConfig& config, const char* field) {
    const int line = field_line(in, config, field);
    // Tested before the read so that a file that is too short and a token that is no number get
    // different messages.
    if (in.at_end()) fail(in, line, strprintf("%s is missing (the file ends before it)", field));
    std::optional<T> value = read_number<T>(in);
    if (!value) fail(in, line, strprintf("%s is not a valid number", field));
    return *value;
}

// Kept apart from required_number because one label can stand before two numbers, as with task and
// networkKind: the second number must be read without skipping a word first.
template <typename T>
T required_field(TextReader& in, RunConfig& config, const char* field) {
    skip_label(in);
    return required_number<T>(in, config, field);
}

// A number with a default: the default stays when the file has ended, and also (with a
// warning) when the token there is not a number; that token is skipped so that the fields
// after it keep their places. Returns the line of the field.
template <typename T>
int defaulted_field(TextReader& in, RunConfig& config, const char* field, T& target) {
    skip_label(in);
    const int line = field_line(in, config, field);
    // Not a warning: the target keeps its default silently, and the field still has a recorded
    // line.
    if (in.at_end()) return line;
    std::size_t start = in.position();
    std::optional<T> value = read_number<T>(in);
    if (value) {
        target = *value;
        return line;
    }
    std::string token;
    // An unmoved position means the bad token, say "abc", is still there and must be taken now, or
    // it would be skipped as the next label. A moved position means the failed read already
    // consumed it; taking another word then would swallow the next label and shift every later
    // field.
    if (in.position() == start) token = in.word().value_or(std::string());
    const std::string where = config_where(in.name(), line);
    if (token.empty()) {
        warn(strprintf("%s: cannot read %s (out of range); %s is kept", where.c_str(), field,
                       show(target).c_str()));
    } else {
        warn(strprintf("%s: cannot read %s from \"%s\"; %s is kept", where.c_str(), field,
                       echo_token(token).c_str(), show(target).c_str()));
    }
    return line;
}

// Length is counted in bytes and the limit is inclusive: 999 pass, 1000 end the run. An empty path
// passes.
void check_path(const TextReader& in, int line, const std::string& path, const char* field) {
    if (static_cast<int>(path.size()) > kMaxPathLength) {
        fail(in, line, strprintf("%s is longer than %d characters", field, kMaxPathLength));
    }
}

std::string required_line(TextReader& in, RunConfig& config, const char* field) {
    skip_label(in);
    const int line = field_line(in, config, field);
    std::optional<std::string> value = in.line_value();
    if (!value) fail(in, line, strprintf("%s is missing (the file ends before it)", field));
    // Only an absent value is refused above; whether the path names a readable file is not looked
    // at here.
    check_path(in, line, *value, field);
    return *value;
}

// Permitted-dyad block: a whole label line, then the path as the whole next line (a blank
// line there gives an empty path).
std::string permitted_path(TextReader& in, RunConfig& config, const char* field) {
    std::optional<std::string> label = in.label_line();
    // The path is whatever the line after the label holds, even nothing, so the reader's present
    // line is recorded instead of the line of the next field.
    const int line = in.line();
    config.lines.set(field, line);
    // Without a label line no path is tried, so both ways of running out of file end in the one
    // error below.
    std::optional<std::string> path = label ? in.raw_line() : std::nullopt;
    if (!path) fail(in, line, strprintf("%s is missing (the file ends before it)", field));
    check_path(in, line, *path, field);
    return *path;
}

// The next word of the file in lower case, not consumed; empty at the end.
std::string next_word_lower(const TextReader& in) {
    // Works on the text with its own index, so the reader stays where it is and the caller can
    // still decline the word. "StartNetworkA" comes back as "startnetworka". The casts to unsigned
    // char are needed because isspace and tolower are undefined for negative values.
    const std::string& text = in.text();
    std::size_t at = in.position();
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    std::size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string word = text.substr(at, end - at);
    for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return word;
}

// The name becomes part of file names, so each test throws before config_read_header stores it. A
// name of exactly 63 bytes passes.
void check_run_name(const TextReader& in, int line, const std::string& name) {
    if (static_cast<int>(name.size()) > kMaxRunNameLength) {
        fail(in, line, strprintf("runName \"%s\" is longer than %d characters", echo_token(name).c_str(),
                                 kMaxRunNameLength));
    }
    if (name.find_first_of("/\\") != std::string::npos) {
        fail(in, line, strprintf("runName \"%s\" holds a directory separator", name.c_str()));
    }
    // A control character (NUL included) would cut or garble the file names built from it.
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Unsigned on purpose: as a signed char, a byte such as 0xc3 would be negative, count as
        // below 0x20 and refuse UTF-8 names. The reported position counts from 1, so a 0x7f after
        // "run" is at position 4.
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7f) {
            fail(in, line, strprintf("runName holds a control character (byte 0x%02x at position %zu)",
                                 byte, i + 1));
        }
    }
    // Refused anywhere in the name: "a..b" fails, "a.b" passes.
    if (name.find("..") != std::string::npos) {
        fail(in, line, strprintf("runName \"%s\" holds \"..\"", name.c_str()));
    }
}

// The number of actors has a default of 0, but no run can be done on fewer than 2 actors:
// a value outside 2 to kMaxActorCount, a token that is no number and a file that ends
// before the field all end the run.
void read_actor_count(TextReader& in, RunConfig& config) {
    skip_label(in);
    const int line = field_line(in, config, "actorCount");
    if (in.at_end()) fail(in, line, "actorCount is missing (the file ends before it)");
    const std::size_t start = in.position();
    std::optional<int> value = in.integer();
    if (!value) {
        // Same position test as in defaulted_field. An empty token here means the read consumed a
        // number it could not return, so the message speaks of the range; otherwise the offending
        // word is shown.
        std::string token = in.position() == start ? in.word().value_or(std::string()) : std::string();
        if (token.empty()) {
            fail(in, line, strprintf("actorCount is outside 2 to %d", kMaxActorCount));
        }
        fail(in, line, strprintf("actorCount \"%s\" is not a whole number of actors (2 to %d)",
                                 echo_token(token).c_str(), kMaxActorCount));
    }
    config.actorCount = *value;
    if (config.actorCount < 2 || config.actorCount > kMaxActorCount) {
        fail(in, line, strprintf("actorCount %d is outside 2 to %d", config.actorCount, kMaxActorCount));
    }
}

}  // namespace

// One entry per name: reading a field again replaces its line instead of adding a second entry, so
// of() gives the latest one.
void FieldLines::set(std::string_view field, int line) {
    for (auto& [name, l] : lines) {
        if (name == field) {
            l = line;
            return;
        }
    }
    lines.emplace_back(std::string(field), line);
}

int FieldLines::of(std::string_view field) const {
    for (const auto& [name, l] : lines) {
        if (name == field) return l;
    }
    return 0;
}

std::string config_where(const std::string& path, const RunConfig& config, std::string_view field) {
    return config_where(path, config.lines.of(field));
}

void config_read_header(TextReader& in, RunConfig& config) {
    skip_label(in);
    const int nameLine = field_line(in, config, "runName");
    std::optional<std::string> name = in.word();
    if (!name) fail(in, nameLine, "runName is missing (the file ends before it)");
    check_run_name(in, nameLine, *name);
    config.runName = *name;

    config.outputDir = required_line(in, config, "outputDir");
    defaulted_field(in, config, "samplerVariant", config.samplerVariant);

    // Task and network kind: two integers behind one label, on one line or two.
    skip_label(in);
    // The casts are unchecked, so a 4 is stored as a TaskKind that names nothing. Code that picks
    // a procedure must ask has_task() first.
    config.task = static_cast<TaskKind>(required_number<int>(in, config, "task"));
    config.networkKind = static_cast<NetworkKind>(required_number<int>(in, config, "networkKind"));

    read_actor_count(in, config);

    const int dyadMode = required_field<int>(in, config, "dyadMode");
    // Tested as an int before the cast, so after a successful read dyadMode is one of the four
    // named modes, unlike task and networkKind.
    if (dyadMode < 0 || dyadMode > 3) {
        fail(in, config.lines.of("dyadMode"),
             strprintf("dyadMode %d is outside 0 to 3", dyadMode));
    }
    config.dyadMode = static_cast<DyadMode>(dyadMode);
    // In modes 0 to 2 these lines must be absent from the file: nothing would skip them, and the
    // next reader would take them for its own label and value.
    if (config.dyadMode == DyadMode::Permitted) {
        config.permittedPathA = permitted_path(in, config, "permittedPathA");
        config.permittedPathB = permitted_path(in, config, "permittedPathB");
    }
}

void config_read_density(TextReader& in, RunConfig& config) {
    config.density = required_field<float>(in, config, "density");
    // Written as a negated range so that NaN is refused too: every comparison with NaN is false.
    // Exactly 0 and exactly 1 pass.
    if (!(config.density >= 0.0f && config.density <= 1.0f)) {
        fail(in, config.lines.of("density"),
             strprintf("density %g is outside 0 to 1", static_cast<double>(config.density)));
    }
}

void config_read_observed_paths(TextReader& in, RunConfig& config) {
    config.observedPathA = required_line(in, config, "observedPathA");
    config.observedPathB = required_line(in, config, "observedPathB");
}

void config_read_simulation_settings(TextReader& in, RunConfig& config) {
    defaulted_field(in, config, "ignoredSwitch", config.ignoredSwitch);
    defaulted_field(in, config, "writeDegreeDistributions", config.writeDegreeDistributions);
    defaulted_field(in, config, "writeGeodesicDistributions", config.writeGeodesicDistributions);
    defaulted_field(in, config, "writeClustering", config.writeClustering);

    // An infinite burn-in or proposal count would never end.
    // A negative count would run no proposal and record no sample, and the run would
    // seem to have succeeded.
    config.burnIn = required_field<double>(in, config, "burnIn");
    // Also the only test that stops NaN, since NaN < 0 is false in the check that follows.
    if (!std::isfinite(config.burnIn)) {
        fail(in, config.lines.of("burnIn"), "burnIn is not a finite number");
    }
    if (config.burnIn < 0.0) {
        fail(in, config.lines.of("burnIn"), strprintf("burnIn %g is negative; it cannot be below 0", config.burnIn));
    }
    config.proposalCount = required_field<double>(in, config, "proposalCount");
    if (!std::isfinite(config.proposalCount)) {
        fail(in, config.lines.of("proposalCount"), "proposalCount is not a finite number");
    }
    if (config.proposalCount < 0.0) {
        fail(in, config.lines.of("proposalCount"),
             strprintf("proposalCount %g is negative; it cannot be below 0", config.proposalCount));
    }
    config.sampleCount = required_field<int>(in, config, "sampleCount");
    const int sampleLine = config.lines.of("sampleCount");
    // Must stay ahead of the division below, where a zero count would give infinity or NaN.
    if (config.sampleCount <= 0) {
        fail(in, sampleLine, strprintf("sampleCount %d is not above 0", config.sampleCount));
    }

    // The fraction is dropped: 1000000 proposals over 300 samples give 3333. Fewer proposals than
    // samples give 0, as 50 / 100 does.
    double interval = std::trunc(config.proposalCount / config.sampleCount);
    // Converting a double outside the int range is undefined, so the limit of 2 to the power 31 is
    // tested before the cast. 3e9 proposals with 1 sample are refused; with 2 samples the interval
    // is 1500000000 and fits.
    if (!(std::fabs(interval) < 2147483648.0)) {
        fail(in, sampleLine,
             strprintf("proposalCount %g / sampleCount %d gives a sampling interval beyond "
                       "the integer range",
                       config.proposalCount, config.sampleCount));
    }
    config.sampleInterval = static_cast<int>(interval);
    if (config.task != TaskKind::Simulation) return;
    // The optional start-network lines, recognised by their labels, in either order.
    for (;;) {
        // Only peeked at; required_line then skips this same word as the label. Once a path is
        // filled, a repeat of its label no longer matches, ends the loop and stays unread.
        const std::string word = next_word_lower(in);
        if (word == "startnetworka" && config.startPathA.empty()) {
            config.startPathA = required_line(in, config, "startPathA");
        } else if (word == "startnetworkb" && config.startPathB.empty()) {
            config.startPathB = required_line(in, config, "startPathB");
        } else {
            break;
        }
    }
    // The two tests differ exactly when one path is given and the other is not. The error points
    // at the one given, as the missing one has no line.
    if (config.startPathA.empty() != config.startPathB.empty()) {
        const char* given = config.startPathA.empty() ? "startPathB" : "startPathA";
        fail(in, config.lines.of(given),
             strprintf("%s is given without %s; a simulation starts from both networks or from random ones",
                       given, config.startPathA.empty() ? "startPathA" : "startPathB"));
    }
}

void config_read_estimation_settings(TextReader& in, RunConfig& config) {
    defaulted_field(in, config, "subphaseCount", config.subphaseCount);
    // The line is kept for the check below, which a parsed infinity or NaN fails. A token that is
    // no number leaves the default in place, and 0.1 passes.
    const int gainLine = defaulted_field(in, config, "initialGain", config.initialGain);
    if (!std::isfinite(config.initialGain)) {
        fail(in, gainLine, strprintf("initialGain %g is not a finite number",
                                     static_cast<double>(config.initialGain)));
    }
    defaulted_field(in, config, "multiplicationFactor", config.multiplicationFactor);
    defaulted_field(in, config, "phase3Steps", config.phase3Steps);
    defaulted_field(in, config, "estimationRuns", config.estimationRuns);
    defaulted_field(in, config, "gofAfterEstimation", config.gofAfterEstimation);
    // The optional automatic line: the next word must be its label.
    const std::string& text = in.text();
    std::size_t at = in.position();
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    std::size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string word = text.substr(at, end - at);
    for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The reader has not moved, so any other word is left for whoever reads on, and automatic
    // keeps its default.
    if (word != "automatic") return;
    // The label was only peeked at, so defaulted_field can skip it as usual. A missing or
    // unreadable value keeps 0 and passes the check below; a 2 ends the run.
    const int line = defaulted_field(in, config, "automatic", config.automatic);
    if (config.automatic != 0 && config.automatic != 1) {
        fail(in, line, strprintf("automatic %d is neither 0 nor 1", config.automatic));
    }
}
