/*
 * Turns command-line options into a complete run configuration. run_init_command parses the
 * arguments into InitOptions, init_build_draft makes a ConfigDraft of them by reading the network,
 * attribute, covariate and results files they name, and config_fields and config_text render it.
 * The text is read back through the run's own readers before it is written, so a refused draft
 * leaves no output. Inside the draft the order is fixed: actor count before the covariate file,
 * attribute names before effect labels, chosen effects before slots and counts. A bad command line
 * travels as InitUsageError to status 2, other failures lead to status 1.
 */
#include "run/init_command.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/console.h"
#include "core/utf8.h"
#include "network/pajek.h"
#include "core/text_reader.h"
#include "network/digraph.h"
#include "run/driver.h"
#include "run/output_guard.h"
#include "run/tasks.h"

namespace {

const char* const kUsage =
    "usage: quelt init --task simulation|estimation|gof --kind directed|undirected [OPTIONS] [-o FILE]\n";

// Being noreturn, it lets a function such as find_effect end in a call to it without returning a
// value.
[[noreturn]] void usage(const std::string& problem) { throw InitUsageError(problem); }

// ---- Command line ---------------------------------------------------------------------

template <typename T>
T parse_number(const std::string& option, const std::string& text) {
    // The text is accepted only when the conversion uses all of it: for "12x" it stops at the x
    // and *end is not the terminator. The test of the first character is needed because the strto
    // functions skip leading blanks themselves.
    const char* begin = text.c_str();
    char* end = nullptr;
    // The conversions set errno on overflow but do not clear it on success, so a value left from
    // an earlier call would refuse a good number.
    errno = 0;
    T value{};
    bool ok = !text.empty() && !std::isspace(static_cast<unsigned char>(text[0]));
    if constexpr (std::is_same_v<T, int>) {
        // Reading into a long long and comparing with the int range catches 3000000000, which a
        // plain cast would turn into a different number.
        long long v = std::strtoll(begin, &end, 10);
        ok = ok && errno == 0 && *end == '\0' && v >= INT_MIN && v <= INT_MAX;
        value = static_cast<int>(v);
    } else if constexpr (std::is_same_v<T, float>) {
        value = std::strtof(begin, &end);
        // The texts "inf" and "nan" convert without an error, so isfinite has to turn them away.
        ok = ok && errno == 0 && *end == '\0' && std::isfinite(value);
    } else {
        value = std::strtod(begin, &end);
        ok = ok && errno == 0 && *end == '\0' && std::isfinite(value);
    }
    if (!ok) {
        usage(strprintf("%s needs a %s, not \"%s\"", option.c_str(),
                        std::is_same_v<T, int> ? "whole number" : "number", echo_token(text).c_str()));
    }
    return value;
}

int parse_switch(const std::string& option, const std::string& text) {
    int v = parse_number<int>(option, text);
    if (v != 0 && v != 1) usage(strprintf("%s needs 0 or 1, not \"%s\"", option.c_str(), echo_token(text).c_str()));
    return v;
}

// "LABEL=VALUE" split at the last '=' (labels hold no '=').
std::pair<std::string, std::optional<std::string>> split_assignment(const std::string& text) {
    std::size_t eq = text.rfind('=');
    // No '=' and nothing after it are different cases: "EdgeA" has no value and is accepted by
    // --effect, while "EdgeA=" has an empty one that parse_number refuses. "EdgeA=-2.5" gives
    // "EdgeA" and "-2.5".
    if (eq == std::string::npos) return {text, std::nullopt};
    return {text.substr(0, eq), text.substr(eq + 1)};
}

// Blanks are replaced one for one, so the length and the positions stay the same. family_attribute
// depends on that when it cuts a prefix off.
std::string one_word(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // isspace is undefined for negative values, which a char from 128 up can be, hence the
        // cast here and in the other character tests.
        if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    }
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---- Input files ----------------------------------------------------------------------

// The actor count of a network file from its text (the reader is not moved): "*Vertices n"
// on the first line of a Pajek file; for a matrix file the numbers on its first non-blank
// line, and the file must hold that many rows of that many numbers.
int network_actor_count(const TextReader& in, const char* what) {
    const std::string& text = in.text();
    const std::string& path = in.name();
    if (pajek_text_recognised(text)) {
        // Only the first line goes into the stream. With the whole text, a "*Vertices" without a
        // number would take its count from the line below.
        std::istringstream first(text.substr(0, text.find('\n')));
        std::string keyword;
        long long count = -1;
        const bool read = static_cast<bool>(first >> keyword >> count);
        // The count is read as a long long so that it can be compared with the limit before it is
        // narrowed. A count of 0 passes here and is refused by init_build_draft, which wants two
        // actors at least.
        if (!read || count < 0 || count > kMaxActorCount) {
            throw RunError(strprintf("%s \"%s\" line 1: *Vertices needs the number of actors (give --actors N to "
                                     "set the actor count)",
                                     what, path.c_str()));
        }
        return static_cast<int>(count);
    }
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    // n counts the values of the first row and total those of the whole text. For the rows "0 1"
    // and "1 0" the first line break fixes n at 2, and total goes on to 4 = 2 x 2.
    std::size_t n = 0, total = 0;
    bool firstRow = true;
    for (std::size_t p = 0; p < text.size();) {
        // A line break ends the first row only after a value has been seen, so blank lines at the
        // top do not count as a row.
        if (text[p] == '\n' && n > 0) firstRow = false;
        if (space(text[p])) {
            ++p;
            continue;
        }
        while (p < text.size() && !space(text[p])) ++p;
        ++total;
        if (firstRow) ++n;
    }
    if (n == 0) throw RunError(strprintf("%s \"%s\" holds no numbers", what, path.c_str()));
    if (total != n * n) {
        throw RunError(strprintf("%s \"%s\": its first row holds %zu values, so %zu x %zu = %zu are expected, "
                                 "but it holds %zu (give --actors N to set the actor count)",
                                 what, path.c_str(), n, n, n, n * n, total));
    }
    // This has to come before the cast, as n is a size_t and may exceed an int.
    if (n > static_cast<std::size_t>(kMaxActorCount)) {
        throw RunError(strprintf("%s \"%s\": its first row holds %zu values, more than the %d actors a run can "
                                 "have",
                                 what, path.c_str(), n, kMaxActorCount));
    }
    return static_cast<int>(n);
}

// A network file read as the run will read it, for n actors: a token that is no entry, more
// entries than n x n, an actor out of range are refused as the run refuses them, and a
// matrix of fewer than n x n entries as well (the run would take the rest as no tie, which
// is nearly always the file of another number of actors). Its warnings are the run's to
// give.
// Returns the density of the network read.
double check_network_text(TextReader& in, int n, bool directed) {
    // Neither object is named again: they work by being alive, so both have to be declared before
    // the read, and their effect ends with this function.
    ShortMatrixRefusal refuseShort;
    WarningSink quiet([](const std::string&) {});
    double ties = 0.0;
    network_file_read(in, n, directed, [&](int, int) { ties += 1.0; });
    // The pairs leave out the diagonal: 5 actors have 20 ordered pairs or 10 unordered ones. The
    // first factor is made a double because the product can exceed an int.
    const double pairs = directed ? static_cast<double>(n) * (n - 1) : static_cast<double>(n) * (n - 1) / 2.0;
    // A single actor has no pair; its density is 0 instead of a division by zero.
    return pairs > 0.0 ? ties / pairs : 0.0;
}

// The attribute names of an attribute file: its first line, split at tabs (the way the
// run reads them); a tab at the end of the line names nothing.
std::vector<std::string> attribute_file_names(const std::string& path, const char* what) {
    TextReader in = TextReader::open(path, what);
    // A file without any line is treated as an empty header, which the test below refuses.
    std::string header = in.raw_line().value_or("");
    std::vector<std::string> names;
    std::size_t start = 0;
    // A line with k tabs gives k + 1 pieces. "sex" and "age", each followed by a tab, give three,
    // the last one empty and dropped after the loop. An empty piece in the middle stays, which
    // keeps the later names at their index.
    for (;;) {
        std::size_t tab = header.find('\t', start);
        names.push_back(header.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (!names.empty() && names.back().empty()) names.pop_back();
    // A lone name made of blanks or of the carriage return of a CRLF line counts as no name.
    if (names.empty() || (names.size() == 1 && names[0].find_first_not_of(" \r") == std::string::npos)) {
        throw RunError(strprintf("%s \"%s\": its first line names no attribute (names separated by tabs "
                                 "are expected)",
                                 what, path.c_str()));
    }
    return names;
}

// The network names of a covariate file: each name is followed by n rows of n numbers.
std::vector<std::string> covariate_file_names(const std::string& path, int n) {
    const char* what = "covariate file";
    TextReader in = TextReader::open(path, what);
    std::vector<std::string> names;
    // The cast comes before the multiplication, since n * n exceeds an int from 46341 actors.
    const long long cells = static_cast<long long>(n) * n;
    // The end of the file is accepted only where a name is due; inside a block it is an error. The
    // blocks are cut by n alone: with n = 2, the fifth value of a 3 x 3 block would be taken as
    // the name of the next network.
    while (std::optional<std::string> name = in.word()) {
        for (long long k = 0; k < cells; ++k) {
            if (!in.real_float()) {
                // k is the number of values read before the one that failed, and names.size() + 1
                // counts the networks from 1.
                throw RunError(strprintf("covariate file \"%s\": network %zu (\"%s\") has only %lld of its "
                                         "%d x %d values",
                                         path.c_str(), names.size() + 1, name->c_str(), k, n, n));
            }
        }
        names.push_back(*name);
    }
    if (names.empty()) throw RunError(strprintf("covariate file \"%s\" holds no network", path.c_str()));
    return names;
}

// ---- Results file ---------------------------------------------------------------------

struct ResultsEffect {
    std::string label;
    double value = 0.0;
    std::optional<float> lambda;
};

// What init takes from a results file. An empty networkKind means the file names none, and the
// comparison with --kind is skipped. inputs maps keys of the file such as "observedA" to paths.
struct Results {
    std::string networkKind;
    std::vector<ResultsEffect> model;
    std::map<std::string, std::string> inputs;
};

// A missing key, a null and a text all count as no number, so the caller can fall back to another
// source.
std::optional<double> json_number(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// The model of an estimation's results file: the estimates where the file has them, the
// model's values otherwise, and the lambdas.
Results read_results(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw RunError(strprintf("cannot open results file \"%s\": %s", path.c_str(), std::strerror(errno)));
    }
    // The false turns parse exceptions off: a broken text comes back as a discarded value and is
    // reported under the file's name. The nullptr stands for no parser callback.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        throw RunError(strprintf("results file \"%s\" is not a JSON object", path.c_str()));
    }
    Results r;
    if (auto k = doc.find("networkKind"); k != doc.end() && k->is_string()) r.networkKind = k->get<std::string>();
    // The estimates are gathered by label first and looked up while the model array is walked, so
    // the two arrays may differ in order and in the effects they hold.
    std::map<std::string, double> estimates;
    if (auto est = doc.find("estimation"); est != doc.end() && est->is_object()) {
        // The warning needs an explicit false; a file that says nothing about convergence is taken
        // without comment.
        if (auto c = est->find("converged"); c != est->end() && c->is_boolean() && !c->get<bool>()) {
            warn(strprintf("results file \"%s\": the estimation did not converge; its estimates are taken as "
                           "they stand",
                           path.c_str()));
        }
        if (auto ps = est->find("parameters"); ps != est->end() && ps->is_array()) {
            for (const nlohmann::json& p : *ps) {
                // An entry without a usable label is skipped here, because it can only refine a
                // value. In the model array below the same gap is an error: there the label
                // decides which effect is included.
                if (!p.is_object() || !p.contains("label") || !p["label"].is_string()) continue;
                if (std::optional<double> e = json_number(p, "estimate")) estimates[p["label"].get<std::string>()] = *e;
            }
        }
    }
    auto model = doc.find("model");
    // This array is the one part of the file that must be there; estimation, networkKind and
    // inputs may be missing.
    if (model == doc.end() || !model->is_array()) {
        throw RunError(strprintf("results file \"%s\" has no \"model\" array", path.c_str()));
    }
    for (const nlohmann::json& m : *model) {
        if (!m.is_object() || !m.contains("label") || !m["label"].is_string()) {
            throw RunError(strprintf("results file \"%s\": an entry of \"model\" has no label", path.c_str()));
        }
        ResultsEffect e;
        e.label = m["label"].get<std::string>();
        // An effect with value 0 in the model and the estimate -2.5 comes out as -2.5. The model's
        // own value counts only without an estimate, for instance when a parameter entry has a
        // null there.
        if (auto it = estimates.find(e.label); it != estimates.end()) {
            e.value = it->second;
        } else if (std::optional<double> v = json_number(m, "value")) {
            e.value = *v;
        } else {
            throw RunError(strprintf("results file \"%s\": \"%s\" has no finite value", path.c_str(),
                                     e.label.c_str()));
        }
        if (std::optional<double> l = json_number(m, "lambda")) e.lambda = static_cast<float>(*l);
        r.model.push_back(std::move(e));
    }
    if (auto inputs = doc.find("inputs"); inputs != doc.end() && inputs->is_object()) {
        for (auto it = inputs->begin(); it != inputs->end(); ++it) {
            // An input that is not a text, such as a null, is left out, which is the same as not
            // being named.
            if (it->is_string()) r.inputs[it.key()] = it->get<std::string>();
        }
    }
    return r;
}

// ---- Labels ---------------------------------------------------------------------------

// Where a label puts its value: a structural effect, or a family for one attribute.
struct EffectRef {
    std::string label;
    bool structural = true;
    int id = 0;
    int attribute = 0;
};

// Lists every label the draft can take at this moment. A family contributes one entry for each
// element of its include array, so the attribute kinds have to be added first, and a family whose
// array is empty contributes none.
std::vector<EffectRef> effect_refs(const ConfigDraft& d) {
    const Catalogue& cat = catalogue(d.model.kind);
    std::vector<EffectRef> refs;
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        refs.push_back({std::string(cat.structural[e].label), true, e, 0});
    }
    for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
        const std::vector<std::string>& names = d.names[static_cast<int>(cat.families[f].kind)];
        for (int i = 0; i < static_cast<int>(d.model.families[f].include.size()); ++i) {
            std::string label(cat.families[f].label);
            label += '-';
            // An element without a known name still gets an entry, labelled with the family and a
            // bare hyphen, so that the list matches the include arrays.
            label += i < static_cast<int>(names.size()) ? names[i] : std::string();
            refs.push_back({label, false, f, i});
        }
    }
    return refs;
}

// Counts the insertions, deletions and substitutions that turn a into b, keeping a single row of
// the table. At the start of pass i, row[j] is the distance from the first i - 1 characters of a
// to the first j of b. "EdgeA" and "EdgeB" are 1 apart; an empty text is as far away as the other
// is long.
std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal neighbour.
            std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string quoted_list(const std::vector<std::string>& labels) {
    std::string out;
    for (const std::string& l : labels) {
        if (!out.empty()) out += ", ";
        out += '"' + l + '"';
    }
    return out;
}

// The effect a label names: exactly (blanks and underscores alike), else ignoring case
// when that names one effect; an unknown label is a usage error naming the nearest.
// The kind of attribute a family label begins, with the attribute name after it:
// "Sender-A-sex" is the binary attribute "sex" of the family "Sender-A". The longest family
// label that is followed by '-' and a name counts.
std::optional<std::pair<AttrKind, std::string>> family_attribute(NetworkKind kind, const std::string& label) {
    const std::string key = lower(one_word(label));
    std::optional<std::pair<AttrKind, std::string>> found;
    std::size_t longest = 0;
    for (const auto& f : catalogue(kind).families) {
        // The hyphen belongs to the prefix, and the key has to be longer than the prefix, so
        // "Sender-A-" with no name behind it matches nothing. Comparing lengths settles the case
        // where one family's prefix begins another's.
        const std::string prefix = lower(one_word(std::string(f.label))) + "-";
        if (key.size() > prefix.size() && key.rfind(prefix, 0) == 0 && prefix.size() > longest) {
            longest = prefix.size();
            // The name is cut from the text before lowering, so that a message shows it in the
            // user's spelling. The prefix length fits both texts because neither conversion
            // changes a length.
            found = std::make_pair(f.kind, one_word(label).substr(prefix.size()));
        }
    }
    return found;
}

// find_effect forms the plural by adding an s to these nouns, so a new one has to allow that.
const char* attribute_noun(AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return "binary attribute";
        case AttrKind::Continuous: return "continuous attribute";
        case AttrKind::Categorical: return "categorical attribute";
        case AttrKind::Covariate: return "covariate network";
    }
    return "attribute";
}

const char* attribute_option(AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return "--binary";
        case AttrKind::Continuous: return "--continuous";
        case AttrKind::Categorical: return "--categorical";
        case AttrKind::Covariate: return "--covariate";
    }
    return "";
}

// Tries the label from strict to loose, and the first pass with a hit decides: exact apart from
// blanks, then against labels converted from Latin-1, then ignoring case. What is returned refers
// into refs, so the caller's list has to outlive its use.
const EffectRef& find_effect(const std::vector<EffectRef>& refs, const ConfigDraft& d, const std::string& label,
                             const char* kindName) {
    const std::string key = one_word(label);
    for (const EffectRef& r : refs) {
        if (one_word(r.label) == key) return r;
    }
    // A results file holds the labels of Latin-1 attribute names as UTF-8.
    for (const EffectRef& r : refs) {
        if (!utf8_valid(r.label) && one_word(utf8_from_latin1_bytes(r.label)) == key) return r;
    }
    // Ignoring case counts only when it leaves one candidate. With attributes "Sex" and "sex",
    // "SENDER-A-SEX" fits two entries and goes on to the error messages, while "Sender-A-sex" was
    // already settled by the exact pass.
    const EffectRef* found = nullptr;
    int matches = 0;
    for (const EffectRef& r : refs) {
        if (lower(one_word(r.label)) == lower(key)) {
            found = &r;
            ++matches;
        }
    }
    if (matches == 1) return *found;
    // A family entry whose attribute was not given: say which ones were.
    if (const auto family = family_attribute(d.model.kind, label)) {
        const auto& [attrKind, name] = *family;
        const std::vector<std::string>& given = d.names[static_cast<int>(attrKind)];
        const char* noun = attribute_noun(attrKind);
        // With no attribute of this kind at all there is no list to show, so the message names the
        // option that would supply a file.
        if (given.empty()) {
            usage(strprintf("effect \"%s\": no %s \"%s\" was given, nor any other %s (give %s FILE)",
                            echo_token(label).c_str(), noun, echo_token(name).c_str(), noun,
                            attribute_option(attrKind)));
        }
        std::vector<std::string> shown;
        for (const std::string& g : given) shown.push_back(echo_token(g));
        usage(strprintf("effect \"%s\": no %s \"%s\" was given; the %ss given are %s", echo_token(label).c_str(),
                        noun, echo_token(name).c_str(), noun, quoted_list(shown).c_str()));
    }
    // A label that begins no family is compared with all labels of the draft, those of the given
    // attributes included. The call below does not return, so the function needs no return after
    // it.
    std::vector<std::string> labels;
    for (const EffectRef& r : refs) labels.push_back(r.label);
    usage(strprintf("unknown effect label \"%s\" for %s networks; nearest: %s (quelt effects %s lists "
                    "them all)",
                    echo_token(label).c_str(), kindName, quoted_list(init_nearest_labels(label, labels)).c_str(), kindName));
}

// ---- The draft ------------------------------------------------------------------------

void check_line_value(const std::string& option, const std::string& value) {
    // The value stands on one line behind its label, so a line break in it would begin another
    // field. Blanks inside the value are accepted, unlike in a run name.
    if (value.empty()) usage(option + " needs a value");
    if (std::isspace(static_cast<unsigned char>(value[0]))) {
        usage(strprintf("%s \"%s\" begins with a blank, which the run configuration cannot hold",
                        option.c_str(), echo_token(value).c_str()));
    }
    if (value.find_first_of("\r\n") != std::string::npos) {
        usage(option + " holds a line break, which the run configuration cannot hold");
    }
    // The length is in bytes, so a letter outside ASCII in a UTF-8 path counts more than once.
    if (static_cast<int>(value.size()) > kMaxPathLength) {
        usage(strprintf("%s is longer than %d characters", option.c_str(), kMaxPathLength));
    }
}

void check_run_name(const std::string& name) {
    if (name.empty() || name.find_first_of(" \t\r\n\v\f") != std::string::npos) {
        usage("--run-name needs one word without blanks");
    }
    if (static_cast<int>(name.size()) > kMaxRunNameLength) {
        usage(strprintf("--run-name is longer than %d characters", kMaxRunNameLength));
    }
    // The name becomes a part of file names, where a separator or ".." would point to another
    // directory than the one --output-dir gives.
    if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
        usage("--run-name cannot hold a directory separator or \"..\"");
    }
}

// Creates the arrays of a kind for `names`, switched on, with its file.
void add_attribute_kind(ConfigDraft& d, AttrKind kind, const std::string& path, std::vector<std::string> names) {
    // Gives each family of this kind an include and a value array with one element per name, all
    // switched off: two binary attributes make {0, 0} in each binary family. Families of other
    // kinds are left alone. d.model.kind must be set, since it selects the catalogue that the
    // indices refer to.
    const Catalogue& cat = catalogue(d.model.kind);
    // The size is taken now because names is moved into the draft at the end.
    const int n = static_cast<int>(names.size());
    for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
        if (cat.families[f].kind != kind) continue;
        d.model.families[f].include.assign(static_cast<std::size_t>(n), 0);
        d.model.families[f].value.assign(static_cast<std::size_t>(n), 0.0);
    }
    // Switch, count and path of a kind are set together, and the count equals the length of the
    // arrays above. The common switch for attributes is left to the caller, which sets it for the
    // three attribute files and not for covariates.
    ModelCounts& c = d.model.counts;
    switch (kind) {
        case AttrKind::Binary:
            d.model.switches.binary = true;
            c.binaryAttributes = n;
            d.model.paths.binary = path;
            break;
        case AttrKind::Continuous:
            d.model.switches.continuous = true;
            c.continuousAttributes = n;
            d.model.paths.continuous = path;
            break;
        case AttrKind::Categorical:
            d.model.switches.categorical = true;
            c.categoricalAttributes = n;
            d.model.paths.categorical = path;
            break;
        case AttrKind::Covariate:
            d.model.switches.covariates = true;
            c.covariateNetworks = n;
            d.model.paths.covariate = path;
            break;
    }
    d.names[static_cast<int>(kind)] = std::move(names);
}

// Slots and counts as the reader gives them: the included structural effects in reading
// order, then the included family entries counted per block and kind.
void assign_slots_and_counts(Model& m, const std::vector<bool>& included) {
    const Catalogue& cat = catalogue(m.kind);
    // The loops below add to these counts, so they start from zero; a second call would otherwise
    // double them.
    for (Block b : {Block::A, Block::B, Block::AB}) {
        BlockCounts& bc = m.counts.block(b);
        bc.s = bc.b = bc.c = bc.k = bc.v = 0;
    }
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        // The post-increment hands out the next slot of the block and counts the effect at once.
        // If the first and third effects of block A are included and the second is not, they get
        // slots 0 and 1 and the second gets -1. included needs an element for each structural
        // effect.
        m.structural[e].slot = included[e] ? m.counts.block(cat.structural[e].block).s++ : -1;
    }
    for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
        BlockCounts& bc = m.counts.block(cat.families[f].block);
        int in = 0;
        // A family adds the number of its entries with flag 1; no slot is handed out for them
        // here.
        for (int flag : m.families[f].include) in += flag == 1 ? 1 : 0;
        switch (cat.families[f].kind) {
            case AttrKind::Binary: bc.b += in; break;
            case AttrKind::Continuous: bc.c += in; break;
            case AttrKind::Categorical: bc.k += in; break;
            case AttrKind::Covariate: bc.v += in; break;
        }
    }
}

// Gives the same words that --task accepts; they also serve as the default run name.
const char* task_name(TaskKind task) {
    return task == TaskKind::Simulation ? "simulation" : task == TaskKind::Estimation ? "estimation" : "gof";
}

}  // namespace

std::vector<std::string> init_nearest_labels(const std::string& label, const std::vector<std::string>& labels,
                                             std::size_t count) {
    // Distances are measured on lower-case text with underscores for blanks, so spelling
    // differences that find_effect forgives do not push a label down. The labels returned keep
    // their own spelling.
    const std::string key = lower(one_word(label));
    std::vector<std::pair<std::size_t, std::size_t>> scored;  // distance, index
    for (std::size_t i = 0; i < labels.size(); ++i) {
        scored.emplace_back(edit_distance(key, lower(one_word(labels[i]))), i);
    }
    // A stable sort keeps labels of equal distance in the order of the list, so the suggestions
    // follow the catalogue and do not vary. With fewer labels than count, all are returned.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < scored.size() && i < count; ++i) out.push_back(labels[scored[i].second]);
    return out;
}

std::vector<std::string> init_effect_labels(const ConfigDraft& draft) {
    std::vector<std::string> out;
    for (const EffectRef& r : effect_refs(draft)) out.push_back(r.label);
    return out;
}

float init_default_density(int actors) {
    // With fewer than two actors the divisor below would be zero or negative.
    if (actors < 2) return kInitDensity;
    // A density of 10 / (n - 1) gives each actor 10 ties on average: 0.1 for 101 actors and 0.01
    // for 1001. The lower of this and the fixed default is taken, so large networks stay sparse.
    return std::min(kInitDensity, static_cast<float>(10.0 / (actors - 1.0)));
}

double init_expected_ties(int actors, bool directed, double density) {
    const double n = actors;
    // At density 0.02, 100 actors have 9900 * 0.02 = 198 expected ties when directed and 4950 *
    // 0.02 = 99 when undirected; the latter is raised to 100, one per actor. The floor keeps the
    // burn-in and proposals derived from it above zero at density 0.
    const double pairs = directed ? n * (n - 1.0) : n * (n - 1.0) / 2.0;
    return std::max(pairs * density, n);
}

double init_file_density(const std::string& path, int actors, bool directed) {
    TextReader in = TextReader::open(path, "network file");
    return check_network_text(in, actors, directed);
}

InitOptions init_parse_options(const std::vector<std::string>& args) {
    // Each option is checked by itself for form and range; whatever depends on the task or on
    // several options together is left to init_build_draft. A repeated option replaces its earlier
    // value, except --effect and --lambda, which collect theirs.
    InitOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // The split is at the first '=', so "--effect=EdgeA=-2.5" leaves "EdgeA=-2.5" as the
        // value. Names with a single hyphen are not split: "-o=FILE" is an unknown option.
        if (name.rfind("--", 0) == 0) {
            if (std::size_t eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        if (name == "-h" || name == "--help") {
            // Parsing goes on, so a bad option next to --help is still an error.
            o.help = true;
            continue;
        }
        // Gives the text behind '=' or else the next argument, and moves i past that argument, so
        // each branch may call it only once. The next argument is taken even when it begins with a
        // hyphen, which negative numbers need.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) usage(name + " needs a value");
            return args[++i];
        };
        if (name == "--task") {
            o.task = value();
            if (o.task != "simulation" && o.task != "estimation" && o.task != "gof") {
                usage("--task needs simulation, estimation or gof, not \"" + echo_token(o.task) + "\"");
            }
        } else if (name == "--kind") {
            o.kind = value();
            if (o.kind != "directed" && o.kind != "undirected") {
                usage("--kind needs directed or undirected, not \"" + echo_token(o.kind) + "\"");
            }
        } else if (name == "--network-a") {
            o.networkA = value();
        } else if (name == "--network-b") {
            o.networkB = value();
        } else if (name == "--actors") {
            o.actors = parse_number<int>(name, value());
            if (*o.actors < 1 || *o.actors > kMaxActorCount) {
                usage(strprintf("--actors needs a number from 1 to %d", kMaxActorCount));
            }
        } else if (name == "--binary") {
            o.binary = value();
        } else if (name == "--continuous") {
            o.continuous = value();
        } else if (name == "--categorical") {
            o.categorical = value();
        } else if (name == "--covariate") {
            o.covariate = value();
        } else if (name == "--effect") {
            auto [label, v] = split_assignment(value());
            if (label.empty()) usage("--effect needs a label");
            // An effect without a value is kept apart from one with value 0: the former leaves an
            // estimate from --from-results in place.
            std::optional<double> number;
            // The label goes into the option name, so that an error tells which of several
            // --effect options is meant.
            if (v) number = parse_number<double>("--effect " + label + "=", *v);
            o.effects.emplace_back(label, number);
        } else if (name == "--lambda") {
            auto [label, v] = split_assignment(value());
            if (label.empty() || !v) usage("--lambda needs LABEL=L");
            float l = parse_number<float>("--lambda " + label + "=", *v);
            if (l < 1.0f) usage(strprintf("--lambda %s=%s: lambda must be at least 1", echo_token(label).c_str(),
                                           echo_token(*v).c_str()));
            o.lambdas.emplace_back(label, l);
        } else if (name == "--start-networks") {
            o.startNetworks = true;
        } else if (name == "--from-results") {
            o.fromResults = value();
        } else if (name == "--output-dir") {
            o.outputDir = value();
        } else if (name == "--run-name") {
            o.runName = value();
        } else if (name == "--density") {
            o.density = parse_number<float>(name, value());
            if (!(*o.density >= 0.0f && *o.density <= 1.0f)) usage("--density needs a number from 0 to 1");
        } else if (name == "--burn-in") {
            o.burnIn = parse_number<double>(name, value());
            if (*o.burnIn < 0) usage("--burn-in cannot be negative");
        } else if (name == "--proposals") {
            o.proposals = parse_number<double>(name, value());
            if (*o.proposals < 0) usage("--proposals cannot be negative");
        } else if (name == "--samples") {
            o.samples = parse_number<int>(name, value());
            if (*o.samples < 1) usage("--samples needs at least 1");
        } else if (name == "--degree-distributions") {
            o.degreeDistributions = parse_switch(name, value());
        } else if (name == "--geodesic-distributions") {
            o.geodesicDistributions = parse_switch(name, value());
        } else if (name == "--clustering") {
            o.clustering = parse_switch(name, value());
        } else if (name == "--subphases") {
            o.subphases = parse_number<int>(name, value());
            if (*o.subphases < 0 || *o.subphases > 30) usage("--subphases needs a number from 0 to 30");
        } else if (name == "--gain") {
            o.gain = parse_number<float>(name, value());
            if (!(*o.gain > 0.0f)) usage("--gain needs a number above 0");
        } else if (name == "--multiplication-factor") {
            o.multiplicationFactor = parse_number<int>(name, value());
            if (*o.multiplicationFactor < 1) usage("--multiplication-factor needs at least 1");
        } else if (name == "--phase3-steps") {
            o.phase3Steps = parse_number<int>(name, value());
            if (*o.phase3Steps < 1) usage("--phase3-steps needs at least 1");
        } else if (name == "--runs") {
            o.runs = parse_number<int>(name, value());
            if (*o.runs < 0) usage("--runs cannot be negative");
        } else if (name == "--automatic") {
            o.automatic = parse_switch(name, value());
        } else if (name == "--gof-after") {
            o.gofAfter = parse_switch(name, value());
        } else if (name == "--sampler-variant") {
            o.samplerVariant = parse_number<int>(name, value());
        } else if (name == "--dyad-mode") {
            o.dyadMode = parse_number<int>(name, value());
            if (o.dyadMode < 0 || o.dyadMode > 3) usage("--dyad-mode needs 0, 1, 2 or 3");
        } else if (name == "--permitted-a") {
            o.permittedA = value();
        } else if (name == "--permitted-b") {
            o.permittedB = value();
        } else if (name == "-o" || name == "--output") {
            o.outputFile = value();
        } else {
            // The argument is shown as typed; name may have lost its part from '=' on.
            usage("init: unknown option \"" + echo_token(args[i]) + "\"");
        }
    }
    return o;
}

ConfigDraft init_build_draft(const InitOptions& options) {
    // The copy is filled up below with files named by the results file, while the caller's options
    // stay as given.
    InitOptions o = options;
    if (o.task.empty()) usage("init needs --task simulation|estimation|gof");
    if (o.kind.empty()) usage("init needs --kind directed|undirected");
    // The last alternative of each choice takes whatever is left, which holds because
    // init_parse_options lets only the listed words through and empty ones were refused above.
    const NetworkKind kind = o.kind == "directed" ? NetworkKind::Directed : NetworkKind::Undirected;
    const TaskKind task = o.task == "simulation"   ? TaskKind::Simulation
                          : o.task == "estimation" ? TaskKind::Estimation
                                                   : TaskKind::GoodnessOfFit;

    std::optional<Results> results;
    if (!o.fromResults.empty()) {
        results = read_results(o.fromResults);
        // The labels are looked up in the catalogue of one kind, so a model of the other kind is
        // refused as a whole and not label by label.
        if (!results->networkKind.empty() && results->networkKind != o.kind) {
            usage(strprintf("--from-results \"%s\" holds a model of %s networks, not %s", o.fromResults.c_str(),
                            results->networkKind.c_str(), o.kind.c_str()));
        }
        // Files the command line leaves out come from the run that wrote the results.
        auto input = [&](std::string& field, const char* key) {
            if (auto it = results->inputs.find(key); field.empty() && it != results->inputs.end()) {
                field = it->second;
                // The results file holds a Latin-1 path as UTF-8 text: the file is found
                // under its own bytes.
                std::error_code ec;
                if (!std::filesystem::exists(field, ec)) {
                    // The Latin-1 spelling is tried only when the path as written does not exist,
                    // and taken only when that spelling does. Otherwise the field keeps the text
                    // of the results file.
                    const std::optional<std::string> bytes = utf8_to_latin1(field);
                    if (bytes && *bytes != field && std::filesystem::exists(*bytes, ec)) field = *bytes;
                }
            }
        };
        // A simulation does not take over the observed networks; its actor count has to come from
        // --actors or from networks named on the command line.
        if (task != TaskKind::Simulation) {
            input(o.networkA, "observedA");
            input(o.networkB, "observedB");
        }
        input(o.binary, "binary");
        input(o.continuous, "continuous");
        input(o.categorical, "categorical");
        input(o.covariate, "covariate");
    }

    ConfigDraft d;
    RunConfig& c = d.config;
    c.task = task;
    c.networkKind = kind;
    c.runName = o.runName.empty() ? task_name(task) : o.runName;
    check_run_name(c.runName);
    check_line_value("--output-dir", o.outputDir);
    c.outputDir = o.outputDir;
    c.samplerVariant = o.samplerVariant;
    c.dyadMode = static_cast<DyadMode>(o.dyadMode);
    if (c.dyadMode == DyadMode::Permitted) {
        if (o.permittedA.empty() || o.permittedB.empty()) {
            usage("--dyad-mode 3 needs --permitted-a FILE and --permitted-b FILE");
        }
        // Each of the two paths has to stay on one line of the configuration.
        for (const std::string* p : {&o.permittedA, &o.permittedB}) {
            if (p->find_first_of("\r\n") != std::string::npos) usage("a permitted-dyad path holds a line break");
        }
        c.permittedPathA = o.permittedA;
        c.permittedPathB = o.permittedB;
    } else if (!o.permittedA.empty() || !o.permittedB.empty()) {
        usage("--permitted-a and --permitted-b need --dyad-mode 3");
    }

    // Actors: as given, else from the network files.
    if (task != TaskKind::Simulation && (o.networkA.empty() || o.networkB.empty())) {
        usage(strprintf("--task %s needs --network-a FILE and --network-b FILE", o.task.c_str()));
    }
    // Zero stands for not known yet. --actors refuses 0 and network files with fewer than two
    // actors are refused below, so a zero that survives means a simulation that was given neither.
    int actors = o.actors.value_or(0);
    std::optional<double> filesDensity;  // the mean density of the network files
    if (!o.networkA.empty() || !o.networkB.empty()) {
        if (o.networkA.empty() || o.networkB.empty()) usage("--network-a and --network-b go together");
        check_line_value("--network-a", o.networkA);
        check_line_value("--network-b", o.networkB);
        // Each file is read once (a pipe can be read only once): its actor count and its
        // entries come from the same text.
        TextReader a = TextReader::open(o.networkA, "network file");
        TextReader b = TextReader::open(o.networkB, "network file");
        // With --actors the files are not counted, but check_network_text still holds both against
        // that number.
        if (!o.actors) {
            const int countA = network_actor_count(a, "network file");
            const int countB = network_actor_count(b, "network file");
            // Both networks of a run are over the same actors, as the configuration has a single
            // actorCount.
            if (countA != countB) {
                throw RunError(strprintf("network files \"%s\" and \"%s\" hold %d and %d actors",
                                         o.networkA.c_str(), o.networkB.c_str(), countA, countB));
            }
            actors = countA;
        }
        // Covers a count from the files as well as --actors 1 given with files; below two actors
        // there is no pair to hold a tie.
        if (actors < 2) throw RunError(strprintf("actorCount %d is outside 2 to %d", actors, kMaxActorCount));
        // This reads both files in full and so refuses bad entries before anything else is built.
        // The two densities weigh the same: 0.02 and 0.04 give 0.03.
        filesDensity = 0.5 * (check_network_text(a, actors, kind == NetworkKind::Directed) +
                              check_network_text(b, actors, kind == NetworkKind::Directed));
    }
    if (actors == 0) usage("--task simulation needs --actors N (or --network-a and --network-b to count them)");
    c.actorCount = actors;
    // For a simulation the files have served to count actors and measure density; they enter its
    // configuration only as starting networks, when --start-networks asks for them.
    if (task != TaskKind::Simulation) {
        c.observedPathA = o.networkA;
        c.observedPathB = o.networkB;
    }
    if (o.startNetworks) {
        if (task != TaskKind::Simulation) usage("--start-networks is for --task simulation");
        if (o.networkA.empty()) usage("--start-networks needs --network-a FILE and --network-b FILE");
        c.startPathA = o.networkA;
        c.startPathB = o.networkB;
    }

    // Model: every structural effect, the lambdas at 2, the attribute kinds of the files.
    d.model = model_reset(kind);
    Model& m = d.model;
    const Catalogue& cat = catalogue(kind);
    m.switches.structural = true;
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        // The default goes to all alternating effects, chosen or not, because the configuration
        // lists the excluded ones too.
        if (cat.structural[e].alternating) m.structural[e].lambda = kInitLambda;
    }
    // Describes the three attribute files, which share one format and the attributes switch. The
    // paths are pointers into o, so they see the names filled in from the results file. The
    // covariate file is handled apart because its format differs and can be cut into networks only
    // with the actor count.
    struct KindFile {
        AttrKind kind;
        const std::string* path;
        const char* option;
        const char* what;
    };
    const KindFile files[] = {
        {AttrKind::Binary, &o.binary, "--binary", "binary attribute file"},
        {AttrKind::Continuous, &o.continuous, "--continuous", "continuous attribute file"},
        {AttrKind::Categorical, &o.categorical, "--categorical", "categorical attribute file"},
    };
    for (const KindFile& f : files) {
        if (f.path->empty()) continue;
        check_line_value(f.option, *f.path);
        m.switches.attributes = true;
        add_attribute_kind(d, f.kind, *f.path, attribute_file_names(*f.path, f.what));
    }
    if (!o.covariate.empty()) {
        check_line_value("--covariate", o.covariate);
        add_attribute_kind(d, AttrKind::Covariate, o.covariate, covariate_file_names(o.covariate, actors));
    }

    // The chosen effects: those of the results file, then those of the command line.
    const std::vector<EffectRef> refs = effect_refs(d);
    std::vector<bool> included(cat.structural.size(), false);
    // Puts an effect in the model. Without a value the one already there stays, so --effect EdgeA
    // after a results file keeps the estimate, while --effect EdgeA=-2 replaces it.
    auto include = [&](const EffectRef& r, std::optional<double> value) {
        if (r.structural) {
            included[r.id] = true;
            if (value) m.structural[r.id].value = *value;
        } else {
            m.families[r.id].include[r.attribute] = 1;
            if (value) m.families[r.id].value[r.attribute] = *value;
        }
    };
    // The results file comes first so that the command line has the last word on values and
    // lambdas.
    if (results) {
        for (const ResultsEffect& e : results->model) {
            const EffectRef& r = find_effect(refs, d, e.label, o.kind.c_str());
            include(r, e.value);
            // A lambda given for any other effect is dropped here, whereas --lambda for such an
            // effect is an error below.
            if (e.lambda && r.structural && cat.structural[r.id].alternating) m.structural[r.id].lambda = *e.lambda;
        }
    }
    for (const auto& [label, value] : o.effects) include(find_effect(refs, d, label, o.kind.c_str()), value);
    // This sets the lambda alone; the effect still needs --effect or a results file to be in the
    // model.
    for (const auto& [label, lambda] : o.lambdas) {
        const EffectRef& r = find_effect(refs, d, label, o.kind.c_str());
        if (!r.structural || !cat.structural[r.id].alternating) {
            usage(strprintf("--lambda %s: \"%s\" is not an alternating effect and has no lambda", echo_token(label).c_str(),
                            r.label.c_str()));
        }
        m.structural[r.id].lambda = lambda;
    }
    // Has to follow the last include call and precede the first use of the counts, which the test
    // below makes.
    assign_slots_and_counts(m, included);
    // The other tasks may go on with an empty model; run_init_command warns about it at the end.
    if (task == TaskKind::Estimation && m.counts.total() == 0) {
        usage("an estimation needs at least one effect; choose some with --effect LABEL");
    }

    // Settings. One the task does not read is named in a warning and left out.
    auto unused = [&](bool given, const char* option) {
        // A warning, so one set of options can be used with several tasks.
        if (given) warn(strprintf("%s has no effect on --task %s and is left out", option, o.task.c_str()));
    };
    if (task != TaskKind::Simulation) {
        unused(o.density.has_value(), "--density");
        unused(o.degreeDistributions.has_value(), "--degree-distributions");
        unused(o.geodesicDistributions.has_value(), "--geodesic-distributions");
        unused(o.clustering.has_value(), "--clustering");
    }
    if (task != TaskKind::Estimation) {
        unused(o.subphases.has_value(), "--subphases");
        unused(o.gain.has_value(), "--gain");
        unused(o.multiplicationFactor.has_value(), "--multiplication-factor");
        unused(o.phase3Steps.has_value(), "--phase3-steps");
        unused(o.runs.has_value(), "--runs");
        unused(o.gofAfter.has_value(), "--gof-after");
        unused(o.automatic.has_value(), "--automatic");
    } else {
        // Goodness of fit shares these three with simulation, so they are unused for an estimation
        // alone.
        unused(o.burnIn.has_value(), "--burn-in");
        unused(o.proposals.has_value(), "--proposals");
        unused(o.samples.has_value(), "--samples");
    }
    if (task == TaskKind::Estimation) {
        // The automatic mode unless settings are given (or --automatic says otherwise).
        const bool settingsGiven = o.subphases || o.gain || o.multiplicationFactor || o.phase3Steps || o.runs;
        // An explicit --automatic wins either way. Without it, one of the five settings is enough
        // to turn the mode off: --gain alone gives 0. --gof-after is not among them and leaves the
        // mode on.
        c.automatic = o.automatic.value_or(settingsGiven ? 0 : 1);
        c.subphaseCount = o.subphases.value_or(kInitSubphases);
        c.initialGain = o.gain.value_or(kInitGain);
        c.multiplicationFactor = o.multiplicationFactor.value_or(kInitMultiplicationFactor);
        // The default depends on the mode, so c.automatic has to be settled first.
        c.phase3Steps = o.phase3Steps.value_or(c.automatic ? kInitAutoPhase3Steps : kInitPhase3Steps);
        c.estimationRuns = o.runs.value_or(kInitEstimationRuns);
        c.gofAfterEstimation = o.gofAfter.value_or(0);
    } else {
        // The density of the network files when they are given (the mean of A's and B's),
        // else one of mean degree 10 at most; the burn-in and the sampling interval grow with
        // the ties expected at that density (at least one per actor), not with n^2.
        double density = filesDensity.value_or(init_default_density(actors));
        // --density overrides the density of the files. For a goodness of fit it was reported as
        // unused above and must not count here.
        if (task == TaskKind::Simulation && o.density) density = *o.density;
        const double ties = init_expected_ties(actors, kind == NetworkKind::Directed, density);
        if (task == TaskKind::Simulation) {
            c.density = static_cast<float>(density);
            c.writeDegreeDistributions = o.degreeDistributions.value_or(0);
            c.writeGeodesicDistributions = o.geodesicDistributions.value_or(0);
            c.writeClustering = o.clustering.value_or(0);
        }
        // The sample count is settled first, since the default number of proposals and the
        // interval are built on it.
        c.sampleCount = o.samples.value_or(kInitSamples);
        c.burnIn = o.burnIn.value_or(kInitBurnInPerTie * ties);
        // By the rates the help text gives, 198 expected ties mean a burn-in of 100 * 198 = 19800,
        // and 1000 samples mean 1000 * 10 * 198 = 1980000 proposals, one sample every 1980. The
        // count is made a double first so that the product is not formed in int.
        c.proposalCount = o.proposals.value_or(static_cast<double>(c.sampleCount) * kInitIntervalPerTie * ties);
        // The interval is a whole number of proposals, so a remainder is cut: 2500 proposals for
        // 1000 samples give 2, not 2.5.
        const double interval = std::trunc(c.proposalCount / c.sampleCount);
        // Fewer proposals than samples cut the interval to 0, as 500 / 1000 does.
        if (interval < 1.0 && task == TaskKind::GoodnessOfFit) usage("--proposals must be at least --samples");
        // 2147483648 is 2 to the power 31, the first value beyond a 32-bit int. The test comes
        // before the cast because converting a double that does not fit is undefined.
        if (!(interval < 2147483648.0)) usage("--proposals / --samples is beyond the integer range");
        c.sampleInterval = static_cast<int>(interval);
    }
    return d;
}

namespace {

// -o never names one of the files init reads: the file would be gone before the run.
void check_output_file(const InitOptions& o, const ConfigDraft& d) {
    // Without -o the text goes to the output stream and replaces no file.
    if (o.outputFile.empty()) return;
    const std::pair<const char*, std::string> inputs[] = {
        {"--network-a", o.networkA},
        {"--network-b", o.networkB},
        {"--permitted-a", o.permittedA},
        {"--permitted-b", o.permittedB},
        {"--binary", d.model.paths.binary},
        {"--continuous", d.model.paths.continuous},
        {"--categorical", d.model.paths.categorical},
        {"--covariate", d.model.paths.covariate},
        {"--from-results", o.fromResults},
    };
    for (const auto& [option, path] : inputs) {
        // An option that was not given has an empty path here. The others are compared by
        // run_same_file and not as plain text.
        if (path.empty() || !run_same_file(o.outputFile, path)) continue;
        throw RunError(strprintf("-o \"%s\" is the %s file \"%s\"; init would overwrite its input (choose another "
                                 "-o FILE)",
                                 o.outputFile.c_str(), option, path.c_str()));
    }
}

// The configuration read back as the run will read it, before it is written: whatever the
// run (and `quelt check`) would refuse in it is refused here, with the same message less
// the configuration's name and line. The data files are not read again (a pipe can be read
// only once); init has read the networks itself.
void check_as_the_run_reads(const std::string& text, const std::string& name) {
    RunOptions options;
    // The caller's stream may be standard output and is meant for the configuration text, so the
    // readers' console is pointed elsewhere.
    options.console = stderr;
    options.quiet = true;  // the readers' console lines are the run's
    RunState s(options);
    WarningSink quiet([](const std::string&) {});
    // The reader works on the text in memory under the name the file will have; nothing has been
    // written yet. That name ends up in the messages and is cut off again below.
    TextReader in(text, name);
    try {
        run_with_field_lines(s, [&] {
            // The calls keep the order of a real run on a single reader: header, section, then the
            // checks that need both. The false keeps run_start from reading the permitted
            // networks.
            run_start(in, s, false);
            task_read_section(in, s);
            if (s.config.task == TaskKind::Simulation && task_random_ties_listed(s)) {
                task_check_random_ties(s, s.config.directed());
            }
            task_check_estimation_memory(s);
        });
    } catch (const RunError& e) {
        // A message that begins with the configuration's name loses everything up to the first ":
        // " behind it, so only the complaint itself is left. The search starts after the quoted
        // name, so a ": " inside a file name does not end the cut early. Other messages pass
        // unchanged.
        std::string message = e.what();
        const std::string self = "run configuration \"" + name + "\"";
        if (message.rfind(self, 0) == 0) {
            const std::size_t colon = message.find(": ", self.size());
            if (colon != std::string::npos) message = message.substr(colon + 2);
        }
        throw RunError(message);
    }
}

void print_init_help(std::FILE* out) {
    // The arguments at the end have to match the placeholders in order of appearance: usage,
    // lambda, density, samples, subphases, gain, multiplication factor, phase 3 steps and runs.
    // These defaults follow their constants, while 100 T and 10 T are plain text and have to be
    // edited by hand when the rates change. A percent sign meant literally would have to be
    // doubled.
    std::fprintf(
        out,
        "%s"
        "\n"
        "Writes a complete run configuration: every effect of the catalogue in the order the\n"
        "run reads them, the chosen ones included, and every setting of the task with a\n"
        "default. Check it with `quelt check FILE`, then run it with `quelt FILE`.\n"
        "\n"
        "Examples:\n"
        "  simulation of 30 actors:\n"
        "    quelt init --task simulation --kind undirected --actors 30 \\\n"
        "        --effect EdgeA=-2.5 --effect AT-A=0.6 --effect EdgeB=-3 --effect EdgeAB=1 -o sim.txt\n"
        "  estimation from two observed networks and a binary attribute file:\n"
        "    quelt init --task estimation --kind directed --network-a A.txt --network-b B.txt \\\n"
        "        --binary binary.txt --effect ArcA --effect ReciprocityA --effect ArcB \\\n"
        "        --effect ReciprocityB --effect ArcAB --effect Sender-A-gender --output-dir out -o est.txt\n"
        "  goodness of fit of that estimation, from its results file:\n"
        "    quelt init --task gof --kind directed --from-results out/results-estimation.json \\\n"
        "        --output-dir out -o gof.txt\n"
        "\n"
        "Task and data:\n"
        "  --task simulation|estimation|gof   the task (required)\n"
        "  --kind directed|undirected         the kind of both networks (required)\n"
        "  --network-a FILE --network-b FILE  observed networks (required for estimation and gof;\n"
        "                                     a simulation counts its actors from them)\n"
        "  --actors N                         number of actors (default: from the network files)\n"
        "  --binary FILE, --continuous FILE, --categorical FILE\n"
        "                                     attribute files (names on the first line, tab separated)\n"
        "  --covariate FILE                   covariate networks (a name, then n rows of n values, each)\n"
        "\n"
        "Model (labels as `quelt effects` lists them; a family entry is <family label>-<attribute>):\n"
        "  --effect LABEL[=VALUE]             put an effect in the model, with its value (default 0);\n"
        "                                     repeatable\n"
        "  --lambda LABEL=L                   lambda of an alternating effect (default %g)\n"
        "  --from-results FILE                the model of an estimation's results file, with its\n"
        "                                     estimates and lambdas; its files when not given here\n"
        "\n"
        "Output:\n"
        "  --output-dir DIR                   directory of the run's output files (default \".\")\n"
        "  --run-name NAME                    last part of every output file name (default: the task)\n"
        "  -o FILE                            write the configuration to FILE (default: standard output)\n"
        "\n"
        "Simulation and goodness of fit (n actors, T the ties expected at the density: at least n):\n"
        "  --start-networks                   a simulation starts from --network-a and --network-b\n"
        "                                     instead of random networks\n"
        "  --density D                        density of the random starting networks (default: that\n"
        "                                     of the network files, else %g or mean degree 10 if lower)\n"
        "  --burn-in N                        proposals before the first sample (default 100 T)\n"
        "  --proposals N                      proposals of the recorded run (default samples x 10 T)\n"
        "  --samples N                        samples recorded (default %d)\n"
        "  --degree-distributions 0|1, --geodesic-distributions 0|1, --clustering 0|1\n"
        "                                     simulation output files (default 0)\n"
        "\n"
        "Estimation:\n"
        "  --subphases N                      subphases of phase 2 (default %d)\n"
        "  --gain A                           starting gain of phase 2 (default %g)\n"
        "  --multiplication-factor C          proposals per step are n x n x C x d(1-d) (default %d)\n"
        "  --phase3-steps N                   steps of phase 3 (default %d)\n"
        "  --runs N                           most estimation runs, until one converges (default %d)\n"
        "  --gof-after 0|1                    goodness of fit after a converged estimation (default 0)\n"
        "  --automatic 0|1                    the automatic mode (the last line \"Automatic 1\"): start\n"
        "                                     from the pseudo-likelihood estimate, steps from a pilot\n"
        "                                     chain, phase 3 until the t-ratios' noise is small (default 1\n"
        "                                     unless --subphases, --gain, --multiplication-factor,\n"
        "                                     --phase3-steps or --runs is given)\n"
        "\n"
        "Sampler:\n"
        "  --sampler-variant V                sampler variant (default 0)\n"
        "  --dyad-mode M                      0 both networks, 1 B only, 2 A only, 3 permitted dyads\n"
        "  --permitted-a FILE --permitted-b FILE   the permitted dyads of dyad mode 3\n"
        "\n"
        "Exit status: 0 when written, 1 when a file could not be read or written, 2 for a bad\n"
        "command line (an unknown label names the nearest ones).\n",
        kUsage, static_cast<double>(kInitLambda), static_cast<double>(kInitDensity), kInitSamples, kInitSubphases,
        static_cast<double>(kInitGain), kInitMultiplicationFactor, kInitPhase3Steps, kInitEstimationRuns);
}

}  // namespace

int run_init_command(const std::vector<std::string>& args, std::FILE* out) {
    try {
        InitOptions o = init_parse_options(args);
        // Help is answered before the draft is built, so it works without --task and --kind.
        if (o.help) {
            print_init_help(out);
            return 0;
        }
        ConfigDraft d = init_build_draft(o);
        // Both checks come before the file is opened, because opening with trunc empties an
        // existing file at once.
        check_output_file(o, d);
        const std::string text = config_text(config_fields(d));
        check_as_the_run_reads(text, o.outputFile.empty() ? std::string("(standard output)") : o.outputFile);
        if (o.outputFile.empty()) {
            std::fwrite(text.data(), 1, text.size(), out);
            std::fflush(out);
        } else {
            std::ofstream file(o.outputFile, std::ios::binary | std::ios::trunc);
            file << text;
            file.close();
            // Tested after close, which writes out the buffer: a full disk may show only then. A
            // failed open is caught here too, since writing to a stream that is not open leaves it
            // in a failed state.
            if (!file) {
                run_report_error(strprintf("cannot write \"%s\": %s", o.outputFile.c_str(), std::strerror(errno)));
                return 1;
            }
            // The note goes to standard error and appears only for -o. shell_word prepares the
            // file name for the command line it suggests, while the first mention shows it as
            // given.
            std::fprintf(stderr, "quelt: wrote %s (%s of %s networks, %d actors, %d parameters); check it with: "
                                 "quelt check %s\n",
                         o.outputFile.c_str(), o.task.c_str(), o.kind.c_str(), d.config.actorCount,
                         d.model.counts.total(), shell_word(o.outputFile).c_str());
        }
        if (d.model.counts.total() == 0) warn("the model holds no effect; choose some with --effect LABEL");
        return 0;
    } catch (const InitUsageError& e) {
        // A bad command line is answered with the problem and the usage line, and status 2 tells
        // it from a file that could not be read or written.
        std::fprintf(stderr, "quelt: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception&) {
        // "(init)" takes the place of a configuration path in messages built for exceptions other
        // than RunError; a RunError shows its own text.
        run_report_caught("(init)");
    }
    return 1;
}
