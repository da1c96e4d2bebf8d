#include "run/config.h"

#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "network/console.h"
#include "network/text_reader.h"

namespace {

std::string where(const TextReader& in) {
    return strprintf("run configuration \"%s\"", in.name().c_str());
}

[[noreturn]] void fail(const TextReader& in, const std::string& what) {
    throw RunError(where(in) + ": " + what);
}

// Labels carry no meaning: one word, skipped with the white space around it.
void skip_label(TextReader& in) { (void)in.word(); }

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

std::string show(int v) { return strprintf("%d", v); }
std::string show(float v) { return strprintf("%g", static_cast<double>(v)); }

// A number without a default: the run cannot go on without it.
template <typename T>
T required_number(TextReader& in, const char* field) {
    if (in.at_end()) fail(in, strprintf("%s is missing (the file ends before it)", field));
    std::optional<T> value = read_number<T>(in);
    if (!value) fail(in, strprintf("%s is not a valid number", field));
    return *value;
}

template <typename T>
T required_field(TextReader& in, const char* field) {
    skip_label(in);
    return required_number<T>(in, field);
}

// A number with a default: the default stays when the file has ended, and also (with a
// warning) when the token there is not a number; that token is skipped so that the fields
// after it keep their places.
template <typename T>
void defaulted_field(TextReader& in, const char* field, T& target) {
    skip_label(in);
    if (in.at_end()) return;
    std::size_t start = in.position();
    std::optional<T> value = read_number<T>(in);
    if (value) {
        target = *value;
        return;
    }
    std::string token;
    if (in.position() == start) token = in.word().value_or(std::string());
    if (token.empty()) {
        warn(strprintf("%s: cannot read %s (out of range); %s is kept", where(in).c_str(), field,
                       show(target).c_str()));
    } else {
        warn(strprintf("%s: cannot read %s from \"%s\"; %s is kept", where(in).c_str(), field,
                       token.c_str(), show(target).c_str()));
    }
}

void check_path(const TextReader& in, const std::string& path, const char* field) {
    if (static_cast<int>(path.size()) > kMaxPathLength) {
        fail(in, strprintf("%s is longer than %d characters", field, kMaxPathLength));
    }
}

std::string required_line(TextReader& in, const char* field) {
    skip_label(in);
    std::optional<std::string> value = in.line_value();
    if (!value) fail(in, strprintf("%s is missing (the file ends before it)", field));
    check_path(in, *value, field);
    return *value;
}

// Permitted-dyad block: a whole label line, then the path as the whole next line (a blank
// line there gives an empty path).
std::string permitted_path(TextReader& in, const char* field) {
    std::optional<std::string> label = in.raw_line();
    std::optional<std::string> path = label ? in.raw_line() : std::nullopt;
    if (!path) fail(in, strprintf("%s is missing (the file ends before it)", field));
    check_path(in, *path, field);
    return *path;
}

void check_run_name(const TextReader& in, const std::string& name) {
    if (static_cast<int>(name.size()) > kMaxRunNameLength) {
        fail(in, strprintf("runName \"%s\" is longer than %d characters", name.c_str(),
                           kMaxRunNameLength));
    }
    if (name.find_first_of("/\\") != std::string::npos) {
        fail(in, strprintf("runName \"%s\" holds a directory separator", name.c_str()));
    }
    // A control character (NUL included) would cut or garble the file names built from it.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7f) {
            fail(in, strprintf("runName holds a control character (byte 0x%02x at position %zu)",
                               byte, i + 1));
        }
    }
    if (name.find("..") != std::string::npos) {
        fail(in, strprintf("runName \"%s\" holds \"..\"", name.c_str()));
    }
}

}  // namespace

void config_read_header(TextReader& in, RunConfig& config) {
    skip_label(in);
    std::optional<std::string> name = in.word();
    if (!name) fail(in, "runName is missing (the file ends before it)");
    check_run_name(in, *name);
    config.runName = *name;

    config.outputDir = required_line(in, "outputDir");
    defaulted_field(in, "samplerVariant", config.samplerVariant);

    // Task and network kind: two integers behind one label, on one line or two.
    skip_label(in);
    config.task = required_number<int>(in, "task");
    config.networkKind = required_number<int>(in, "networkKind");

    defaulted_field(in, "actorCount", config.actorCount);
    if (config.actorCount < 0 || config.actorCount > kMaxActorCount) {
        fail(in, strprintf("actorCount %d is outside 0 to %d", config.actorCount, kMaxActorCount));
    }

    config.dyadMode = required_field<int>(in, "dyadMode");
    if (config.dyadMode < 0 || config.dyadMode > 3) {
        fail(in, strprintf("dyadMode %d is outside 0 to 3", config.dyadMode));
    }
    if (config.dyadMode == 3) {
        config.permittedPathA = permitted_path(in, "permittedPathA");
        config.permittedPathB = permitted_path(in, "permittedPathB");
    }
}

void config_read_density(TextReader& in, RunConfig& config) {
    config.density = required_field<float>(in, "density");
    if (!(config.density >= 0.0f && config.density <= 1.0f)) {
        fail(in, strprintf("density %g is outside 0 to 1", static_cast<double>(config.density)));
    }
}

void config_read_observed_paths(TextReader& in, RunConfig& config) {
    config.observedPathA = required_line(in, "observedPathA");
    config.observedPathB = required_line(in, "observedPathB");
}

void config_read_simulation_settings(TextReader& in, RunConfig& config) {
    defaulted_field(in, "ignoredSwitch", config.ignoredSwitch);
    defaulted_field(in, "writeDegreeDistributions", config.writeDegreeDistributions);
    defaulted_field(in, "writeGeodesicDistributions", config.writeGeodesicDistributions);
    defaulted_field(in, "writeClustering", config.writeClustering);

    // An infinite burn-in or proposal count would never end.
    config.burnIn = required_field<double>(in, "burnIn");
    if (!std::isfinite(config.burnIn)) fail(in, "burnIn is not a finite number");
    config.proposalCount = required_field<double>(in, "proposalCount");
    if (!std::isfinite(config.proposalCount)) fail(in, "proposalCount is not a finite number");
    config.sampleCount = required_field<int>(in, "sampleCount");
    if (config.sampleCount <= 0) {
        fail(in, strprintf("sampleCount %d is not above 0", config.sampleCount));
    }

    double interval = std::trunc(config.proposalCount / config.sampleCount);
    if (!(std::fabs(interval) < 2147483648.0)) {
        fail(in, strprintf("proposalCount %g / sampleCount %d gives a sampling interval beyond "
                           "the integer range",
                           config.proposalCount, config.sampleCount));
    }
    config.sampleInterval = static_cast<int>(interval);
}

void config_read_estimation_settings(TextReader& in, RunConfig& config) {
    defaulted_field(in, "subphaseCount", config.subphaseCount);
    defaulted_field(in, "initialGain", config.initialGain);
    defaulted_field(in, "multiplicationFactor", config.multiplicationFactor);
    defaulted_field(in, "phase3Steps", config.phase3Steps);
    defaulted_field(in, "estimationRuns", config.estimationRuns);
    defaulted_field(in, "gofAfterEstimation", config.gofAfterEstimation);
}
