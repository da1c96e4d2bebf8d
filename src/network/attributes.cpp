/*
 * Fills the in-memory tables of actor attributes and of dyadic covariate networks from text files.
 * The table is created zeroed, and then one pass per kind of attribute goes through a shared
 * reader that grows the table if needed, takes the header names and stores the values actor by
 * actor. Covariate networks are read on their own into freshly zeroed matrices. Both readers treat
 * bad input alike: a file that stops early or holds a non-number gives one warning and keeps what
 * was read, while a value that is not finite throws RunError.
 */
#include "network/attributes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/console.h"
#include "core/text_reader.h"

namespace {

// Selects the vector of each actor, the name list of the table and the wording of messages, so
// that one reader serves the three kinds.
enum class Kind { Binary, Continuous, Categorical };

const char* kind_file(Kind kind) {
    switch (kind) {
        case Kind::Binary: return "binary attribute file";
        case Kind::Continuous: return "continuous attribute file";
        case Kind::Categorical: return "categorical attribute file";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new kind is left out.
    return "attribute file";
}

// Makes room for n actors and count attributes of the kind, so that a count or n larger
// than the table was created for cannot write past the records.
void ensure_shape(AttributeTable& table, int n, int count, Kind kind) {
    // The table only grows: existing actors keep their values, and the new ones get their index
    // here. A new actor gets only the vector of this kind below; its other vectors stay empty
    // until their own kind is read.
    if (static_cast<int>(table.actors.size()) < n) {
        const int old = static_cast<int>(table.actors.size());
        table.actors.resize(n);
        for (int i = old; i < n; ++i) table.actors[i].index = i;
    }
    for (int i = 0; i < n; ++i) {
        ActorAttributes& a = table.actors[i];
        switch (kind) {
            case Kind::Binary:
                if (static_cast<int>(a.binary.size()) < count) {
                    // resize keeps the values already present and appends zeros. The count field
                    // is raised with it, so it stays equal to the vector's size.
                    a.binary.resize(count, 0);
                    a.binaryCount = count;
                }
                break;
            case Kind::Continuous:
                if (static_cast<int>(a.continuous.size()) < count) {
                    a.continuous.resize(count, 0.0f);
                    a.continuousCount = count;
                }
                break;
            case Kind::Categorical:
                // Categorical attributes have no count field; the vector's size is their count.
                if (static_cast<int>(a.categorical.size()) < count) a.categorical.resize(count, 0);
                break;
        }
    }
}

// The model-section field that names the file of a kind.
const char* kind_field(Kind kind) {
    switch (kind) {
        case Kind::Binary: return "binary attribute file path";
        case Kind::Continuous: return "continuous attribute file path";
        case Kind::Categorical: return "categorical attribute file path";
    }
    return "attribute file path";
}

// "<what> "<path>" line <line>": the start of every message about a place in a data file.
std::string file_line(const char* what, const std::string& path, int line) {
    return strprintf("%s \"%s\" line %d", what, path.c_str(), line);
}

// Warns once that a data file stopped before all its values: either it ended, or the
// token at the reader's position is not a number (it is consumed for the message).
void warn_short(TextReader& reader, const char* what, const std::string& path, long long read,
                long long total, const char* expected) {
    // The line is taken before word() below consumes the token, so that the message points at the
    // offending token and not past it.
    const std::string where = file_line(what, path, reader.next_line());
    if (reader.at_end()) {
        warn(strprintf("%s: only %lld of %lld values could be read; the rest are taken as 0",
                       where.c_str(), read, total));
    } else {
        std::string token = reader.word().value_or("");
        warn(strprintf("%s: only %lld of %lld values could be read (\"%s\" is not %s); "
                       "the rest are taken as 0",
                       where.c_str(), read, total, echo_token(token).c_str(), expected));
    }
}

// A value that is not a finite number would make every statistic that reads it nan.
[[noreturn]] void fail_not_finite(const std::string& where, const std::string& whose, double v) {
    throw RunError(strprintf("%s: %s is %g, not a finite number", where.c_str(), whose.c_str(), v));
}

void read_attribute_file(AttributeTable& table, int n, int count, const std::string& path,
                         Console& console, Kind kind) {
    const char* what = kind_file(kind);
    TextReader reader = TextReader::open(path, what, kind_field(kind));
    // The file is already open at this point, so it is opened even when n or count is 0. A
    // negative n or count is taken as 0.
    n = std::max(n, 0);
    count = std::max(count, 0);
    ensure_shape(table, n, count, kind);

    // Header: one name per attribute, up to the next tab or line feed.
    std::vector<std::string>& names = kind == Kind::Binary       ? table.binaryNames
                                      : kind == Kind::Continuous ? table.continuousNames
                                                                 : table.categoricalNames;
    // Names of an earlier read of this kind are dropped. A header that runs out leaves the
    // remaining names empty.
    names.assign(count, std::string());
    for (int k = 0; k < count; ++k) {
        names[k] = reader.until_any("\t\n").value_or("");
        console.print("%s\t", names[k].c_str());
    }

    // Values, actor-major.
    const long long total = static_cast<long long>(n) * count;
    // Values stored so far, equal to i * count + k inside the loops: with 3 attributes, a stop at
    // actor 2, attribute 1 reports 7 values read.
    long long read = 0;
    for (int i = 0; i < n; ++i) {
        ActorAttributes& actor = table.actors[i];
        for (int k = 0; k < count; ++k) {
            bool ok = false;
            if (kind == Kind::Continuous) {
                // Taken before the value is consumed, so that an error names the line the value
                // stands on.
                const int line = reader.next_line();
                if (std::optional<float> v = reader.real_float()) {
                    // The missing code kMissingValue is finite and passes this test; the dyad
                    // functions of the header turn it into 0.
                    if (!std::isfinite(*v)) {
                        fail_not_finite(file_line(what, path, line),
                                        strprintf("the value of actor %d for attribute \"%s\"", i,
                                                  echo_token(names[k]).c_str()),
                                        static_cast<double>(*v));
                    }
                    actor.continuous[k] = *v;
                    ok = true;
                }
            } else if (std::optional<int> v = reader.integer()) {
                (kind == Kind::Binary ? actor.binary[k] : actor.categorical[k]) = *v;
                ok = true;
            }
            if (!ok) {
                warn_short(reader, what, path, read, total,
                           kind == Kind::Continuous ? "a number" : "an integer");
                // Values already stored stay, and the others keep what the table held, which is 0
                // in a new table.
                return;
            }
            ++read;
        }
    }
    // Values beyond those of the n actors belong to no actor.
    if (count > 0 && n > 0) {
        // With count 0 not even the header has been consumed, so without the guard above the whole
        // file would count as surplus.
        const int line = reader.next_line();
        if (!reader.at_end()) {
            warn(strprintf("%s: more data rows than the %d actors; the values from here on are "
                           "ignored",
                           file_line(what, path, line).c_str(), n));
        }
    }
}

}  // namespace

// Negative sizes are taken as 0. The zeros set here are what a short file leaves behind; the name
// lists stay empty until a file is read.
AttributeTable attribute_table_create(int n, int binaryCount, int continuousCount, int categoricalCount) {
    n = std::max(n, 0);
    binaryCount = std::max(binaryCount, 0);
    continuousCount = std::max(continuousCount, 0);
    categoricalCount = std::max(categoricalCount, 0);
    AttributeTable table;
    table.actors.resize(n);
    for (int i = 0; i < n; ++i) {
        ActorAttributes& a = table.actors[i];
        a.index = i;
        a.continuousCount = continuousCount;
        a.binaryCount = binaryCount;
        a.continuous.assign(continuousCount, 0.0f);
        a.binary.assign(binaryCount, 0);
        a.categorical.assign(categoricalCount, 0);
    }
    return table;
}

// Any integer is stored as it stands, not only 0 and 1.
void attributes_read_binary(AttributeTable& table, int n, int count, const std::string& path, Console& console) {
    read_attribute_file(table, n, count, path, console, Kind::Binary);
}

void attributes_read_continuous(AttributeTable& table, int n, int count, const std::string& path, Console& console) {
    read_attribute_file(table, n, count, path, console, Kind::Continuous);
}

void attributes_read_categorical(AttributeTable& table, int n, int count, const std::string& path, Console& console) {
    read_attribute_file(table, n, count, path, console, Kind::Categorical);
}

std::vector<CovariateNetwork> covariates_read(int n, int count, const std::string& path, Console& console) {
    TextReader reader = TextReader::open(path, "covariate file", "covariate file path");
    n = std::max(n, 0);
    count = std::max(count, 0);
    std::vector<CovariateNetwork> networks(count);
    // Every matrix is allocated and zeroed before reading, so an early return still hands back
    // count networks of full size, the unread ones unnamed and all 0.
    for (CovariateNetwork& net : networks) net.values = matrix_alloc_float(n, n, 0.0f);

    // Widened before multiplying, since n * n overflows a 32-bit int from n = 46341 on.
    const long long perNetwork = static_cast<long long>(n) * n;
    const long long total = perNetwork * count;
    long long read = 0;
    for (int k = 0; k < count; ++k) {
        CovariateNetwork& net = networks[k];
        const int nameLine = reader.next_line();
        std::optional<std::string> name = reader.word();
        if (!name) {
            // With n = 3 and count = 2, a file ending after the first network reports 1 of 2
            // networks and 9 of 18 values.
            warn(strprintf("%s: only %d of %d networks are present (%lld of %lld values read); "
                           "the rest are taken as 0",
                           file_line("covariate file", path, nameLine).c_str(), k, count, read,
                           total));
            return networks;
        }
        net.name = *name;
        console.print("%s\t", net.name.c_str());
        // The full square is read in row order, so the file must hold the diagonal entries too.
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const int line = reader.next_line();
                std::optional<float> v = reader.real_float();
                if (!v) {
                    warn_short(reader, "covariate file", path, read, total, "a number");
                    return networks;
                }
                if (!std::isfinite(*v)) {
                    fail_not_finite(file_line("covariate file", path, line),
                                    strprintf("the value of network \"%s\" for actors %d and %d",
                                              echo_token(net.name).c_str(), i, j),
                                    static_cast<double>(*v));
                }
                net.values[i][j] = *v;
                ++read;
            }
        }
    }
    return networks;
}
