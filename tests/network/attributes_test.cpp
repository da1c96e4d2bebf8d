// Actor attribute files, the continuous sum / difference / product dyad values and the
// covariate network file.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "network/attributes.h"
#include "core/console.h"
#include "core/rng.h"
#include "test_util.h"

using testsupport::MemoryConsole;
using testsupport::TempFile;

namespace {

// Picks one of the three parallel families of the table: a reader, a name list and a per-actor
// vector. read_kind, names_of and value_of each branch on it, so a further kind needs a branch in
// all three.
enum class Kind { Binary, Continuous, Categorical };

// Gives the three readers one shape so that a parameterized test can choose one by data. A
// RunError thrown by a reader passes straight through, which the test for an absent file relies
// on.
void read_kind(Kind kind, AttributeTable& table, int n, int count, const std::string& path, Console& console) {
    switch (kind) {
        case Kind::Binary: attributes_read_binary(table, n, count, path, console); break;
        case Kind::Continuous: attributes_read_continuous(table, n, count, path, console); break;
        case Kind::Categorical: attributes_read_categorical(table, n, count, path, console); break;
    }
}

// The result refers into the table and is valid only as long as the table lives. A kind that is
// neither Binary nor Continuous falls through to the categorical names.
const std::vector<std::string>& names_of(Kind kind, const AttributeTable& t) {
    return kind == Kind::Binary ? t.binaryNames : kind == Kind::Continuous ? t.continuousNames : t.categoricalNames;
}

// The conditional mixes int and float, so its common type is float, and integer attributes pass
// through float before they become double. That is exact up to 2^24 in magnitude; larger integers
// in a case could be rounded before the comparison.
double value_of(Kind kind, const AttributeTable& t, int actor, int k) {
    const ActorAttributes& a = t.actors[actor];
    return kind == Kind::Binary ? a.binary[k] : kind == Kind::Continuous ? a.continuous[k] : a.categorical[k];
}

TEST(AttributeTableCreate, EveryValueZeroAndNoNames) {
    // The arguments are actors, then binary, continuous and categorical counts. All four differ,
    // so two counts exchanged inside the function would show in the vector sizes below.
    AttributeTable t = attribute_table_create(4, 2, 3, 1);
    ASSERT_EQ(t.actors.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const ActorAttributes& a = t.actors[i];
        // Each record knows its own position in the actors vector.
        EXPECT_EQ(a.index, i);
        EXPECT_EQ(a.binaryCount, 2);
        EXPECT_EQ(a.continuousCount, 3);
        EXPECT_EQ(a.binary, (std::vector<int>{0, 0}));
        EXPECT_EQ(a.continuous, (std::vector<float>{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(a.categorical, (std::vector<int>{0}));
    }
    // Creation knows how many attributes there are but not their names, so the lists stay empty
    // instead of holding blank entries; the readers fill them.
    EXPECT_TRUE(t.binaryNames.empty());
    EXPECT_TRUE(t.continuousNames.empty());
    EXPECT_TRUE(t.categoricalNames.empty());
}

TEST(AttributeRead, BinaryFileOfThreeActors) {
    AttributeTable t = attribute_table_create(3, 2, 0, 0);
    MemoryConsole out;
    attributes_read_binary(t, 3, 2, nettest::data_path("binary_three_actors.txt"), out.console());
    EXPECT_EQ(t.binaryNames, (std::vector<std::string>{"sex", "club"}));
    // The reader echoes each name followed by a tab and ends with no newline, so the last name has
    // a trailing tab too.
    EXPECT_EQ(out.text(), "sex\tclub\t");
    EXPECT_EQ(t.actors[0].binary, (std::vector<int>{1, 0}));
    EXPECT_EQ(t.actors[1].binary, (std::vector<int>{0, 0}));
    EXPECT_EQ(t.actors[2].binary, (std::vector<int>{1, 1}));
}

// One file and what reading it must give. values needs exactly n * count numbers, with attribute k
// of actor i at i * count + k, and names serves both as the expected table names and as the source
// of the expected console text.
struct ReadCase {
    const char* name;
    Kind kind;
    int n, count;
    std::string content;
    std::vector<std::string> names;
    std::vector<double> values;  // actor-major
    std::string warning;         // empty: no warning expected
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ReadCase. Without it a failing case would be shown as raw bytes instead of by name.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class AttributeReadTest : public ::testing::TestWithParam<ReadCase> {};

// Writes the content to a temporary file, reads it with the reader of the case, then checks the
// names, the console echo, the values and the warnings. Names go to the console object while
// warnings go to stderr, so the two are collected separately.
TEST_P(AttributeReadTest, NamesValuesAndWarnings) {
    const ReadCase& c = GetParam();
    // The same count is given to all three kinds, so whichever kind the case reads has its vectors
    // sized beforehand.
    AttributeTable t = attribute_table_create(c.n, c.count, c.count, c.count);
    TempFile file(c.content, "attributes");
    MemoryConsole out;
    ::testing::internal::CaptureStderr();
    read_kind(c.kind, t, c.n, c.count, file.path(), out.console());
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(names_of(c.kind, t), c.names);
    // Rebuilds the echo from the expected names: "a" and "b" give "a\tb\t".
    std::string echoed;
    for (const std::string& name : c.names) echoed += name + "\t";
    // A warning after the names begins a line of its own: the names' line is ended first.
    if (!c.warning.empty() && !echoed.empty()) echoed += "\n";
    EXPECT_EQ(out.text(), echoed);
    // This has to be fatal: a case with too few expected values would otherwise be indexed past
    // its end in the loops below.
    ASSERT_EQ(c.values.size(), static_cast<std::size_t>(c.n * c.count));
    for (int i = 0; i < c.n; ++i)
        for (int k = 0; k < c.count; ++k)
            EXPECT_FLOAT_EQ(value_of(c.kind, t, i, k), c.values[i * c.count + k]) << "actor " << i << " attribute " << k;

    std::vector<std::string> warnings;
    if (!c.warning.empty()) warnings.push_back(c.warning);
    nettest::expect_warnings(err, warnings, file.path());
}

// Names are split at tabs, so "home town" is one name, while values form one stream split at white
// space. In ValuesIgnoreLines the lines "1 0 0", "1" and "1 1" give 1 0 0 1 1 1, hence (1,0),
// (0,1) and (1,1) for the three actors. In BadTokenStops the "x" ends the reading, so the 1 after
// it is not picked up and actors 1 and 2 stay 0. Binary values are not limited to 0 and 1: 5 and
// -3 are kept.
INSTANTIATE_TEST_SUITE_P(
    Files, AttributeReadTest,
    ::testing::Values(
        ReadCase{"SingleNameNoTab", Kind::Binary, 3, 1, "sex\n1\n0\n1\n", {"sex"}, {1, 0, 1}, ""},
        ReadCase{"ValuesIgnoreLines", Kind::Binary, 3, 2, "a\tb\n1 0 0\n1\n1 1\n", {"a", "b"}, {1, 0, 0, 1, 1, 1}, ""},
        ReadCase{"AnyIntegerKept", Kind::Binary, 2, 1, "x\n5\n-3\n", {"x"}, {5, -3}, ""},
        ReadCase{"NamesWithSpaces", Kind::Categorical, 2, 2, "home town\tage group\n3\t1\n-2\t7\n",
                 {"home town", "age group"}, {3, 1, -2, 7}, ""},
        ReadCase{"ContinuousReals", Kind::Continuous, 3, 2, "age\theight\n20.5\t1.8\n9999\t1.75\n-4e1\t0\n",
                 {"age", "height"}, {20.5, 1.8, 9999, 1.75, -40, 0}, ""},
        ReadCase{"CarriageReturns", Kind::Continuous, 2, 2, "a\tb\r\n1\t2\r\n3\t4\r\n", {"a", "b"}, {1, 2, 3, 4}, ""},
        ReadCase{"LongNameKeptWhole", Kind::Categorical, 1, 1, std::string(150, 'n') + "\n4\n",
                 {std::string(150, 'n')}, {4}, ""},
        ReadCase{"ShortFile", Kind::Binary, 3, 2, "a\tb\n1\t0\n1", {"a", "b"}, {1, 0, 1, 0, 0, 0},
                 "only 3 of 6 values could be read; the rest are taken as 0"},
        ReadCase{"HeaderOnly", Kind::Categorical, 2, 1, "g\n", {"g"}, {0, 0}, "only 0 of 2 values could be read"},
        ReadCase{"BadTokenStops", Kind::Binary, 3, 1, "a\n1\nx\n1\n", {"a"}, {1, 0, 0},
                 "only 1 of 3 values could be read (\"x\" is not an integer); the rest are taken as 0"},
        ReadCase{"ContinuousBadToken", Kind::Continuous, 2, 2, "a\tb\n1.5\tNA\n2\t3\n", {"a", "b"}, {1.5, 0, 0, 0},
                 "(\"NA\" is not a number)"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(AttributeRead, MissingFileIsARunErrorNamingThePath) {
    const std::string path = "/nonexistent/quelt/attributes.txt";
    // Each kind gets a fresh table and console, so one reader's state cannot influence the check
    // of the next.
    for (Kind kind : {Kind::Binary, Kind::Continuous, Kind::Categorical}) {
        AttributeTable t = attribute_table_create(2, 1, 1, 1);
        MemoryConsole out;
        try {
            read_kind(kind, t, 2, 1, path, out.console());
            FAIL() << "no error";
        } catch (const RunError& e) {
            const std::string what = e.what();
            // The path and the description are looked for separately, which leaves the rest of the
            // wording free to change.
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_NE(what.find("attribute file"), std::string::npos) << what;
        }
    }
}

// A count larger than the table was made for grows the records instead of writing past them.
TEST(AttributeRead, CountBeyondTableGrowsRecords) {
    // The table starts with no continuous attribute at all, yet two are read. The four values on
    // one line are dealt out actor by actor: actor 0 gets 1 and 2, actor 1 gets 3 and 4.
    AttributeTable t = attribute_table_create(2, 0, 0, 0);
    TempFile file("a\tb\n1 2 3 4\n", "attributes");
    MemoryConsole out;
    attributes_read_continuous(t, 2, 2, file.path(), out.console());
    EXPECT_EQ(t.actors[1].continuous, (std::vector<float>{3.0f, 4.0f}));
    // The stored count has to follow the grown vector, or code that loops up to continuousCount
    // would skip the new values.
    EXPECT_EQ(t.actors[1].continuousCount, 2);
}

// ---- Continuous dyad values -------------------------------------------------------------

AttributeTable continuous_table(const std::vector<std::vector<float>>& byAttribute) {
    const int count = static_cast<int>(byAttribute.size());
    // The first attribute fixes the number of actors, so the argument must hold at least one row
    // and the other rows must be at least as long as the first.
    const int n = static_cast<int>(byAttribute[0].size());
    AttributeTable t = attribute_table_create(n, 0, count, 0);
    // Transposes: the argument is indexed by attribute and then actor, the table by actor and then
    // attribute.
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < n; ++i) t.actors[i].continuous[k] = byAttribute[k][i];
    return t;
}

// The dyad value functions take an AttributeData, not a bare table; the table is the one member
// set here, and the others keep their defaults.
AttributeData continuous_data(const std::vector<std::vector<float>>& byAttribute) {
    AttributeData d;
    d.table = continuous_table(byAttribute);
    return d;
}

// Compares floats by representation. With == the values +0 and -0 are equal, and a NaN differs
// even from itself; as bit patterns the zeros differ and identical NaNs match.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(ContinuousDyadValues, EntriesPerAttribute) {
    const std::vector<std::vector<float>> x = {{1.5f, -2.0f, 4.0f, 0.0f}, {10.0f, 3.0f, 0.5f, 7.0f}};
    const AttributeData d = continuous_data(x);
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                SCOPED_TRACE("k=" + std::to_string(k) + " i=" + std::to_string(i) + " j=" + std::to_string(j));
                EXPECT_EQ(continuous_sum(d, k, i, j), x[k][i] + x[k][j]);
                EXPECT_EQ(continuous_difference(d, k, i, j), std::fabs(x[k][i] - x[k][j]));
                EXPECT_EQ(continuous_product(d, k, i, j), x[k][i] * x[k][j]);
            }
        }
        // An actor paired with itself gets no special treatment: value 4 gives a sum of 8, a
        // product of 16 and a difference of 0.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(continuous_sum(d, k, i, i), 2 * x[k][i]);
            EXPECT_EQ(continuous_product(d, k, i, i), x[k][i] * x[k][i]);
            EXPECT_EQ(continuous_difference(d, k, i, i), 0.0f);
        }
    }
}

TEST(ContinuousDyadValues, MissingValueZeroesRowAndColumn) {
    // Actor 2 lacks attribute 0 and actor 3 lacks attribute 1, so a mix-up of attribute or actor
    // index would put the zeros in the wrong row or column.
    const AttributeData d = continuous_data({{2.0f, 3.0f, 9999.0f, 5.0f}, {1.0f, 1.0f, 1.0f, 9999.0f}});
    using Value = float (*)(const AttributeData&, int, int, int);
    // continuous_sum also has an overload taking two floats, used further down. Naming the type
    // Value selects the overload that takes the data and three indices.
    for (Value value : {Value{continuous_sum}, Value{continuous_difference}, Value{continuous_product}}) {
        for (int j = 0; j < 4; ++j) {
            // +0, as the value of a pair with a missing value always was.
            EXPECT_EQ(bits(value(d, 0, 2, j)), bits(0.0f));
            EXPECT_EQ(bits(value(d, 0, j, 2)), bits(0.0f));
            // The same check for the second attribute, where actor 3 holds the code.
            EXPECT_EQ(bits(value(d, 1, 3, j)), bits(0.0f));
            EXPECT_EQ(bits(value(d, 1, j, 3)), bits(0.0f));
        }
    }
    // Other entries are untouched by another attribute's missing value.
    EXPECT_EQ(continuous_sum(d, 1, 2, 0), 2.0f);
    // Actor 3 lacks attribute 1 only, so its attribute 0 value 5 still counts: 5 + 3 = 8 here,
    // then |5 - 2| = 3 and 3 * 5 = 15.
    EXPECT_EQ(continuous_sum(d, 0, 3, 1), 8.0f);
    EXPECT_EQ(continuous_difference(d, 0, 3, 0), 3.0f);
    EXPECT_EQ(continuous_product(d, 0, 1, 3), 15.0f);
    // Only the code itself is missing: its negative and its neighbours are values.
    const float near = std::nextafter(kMissingValue, 0.0f);
    // A test on the absolute value would return 0 here instead of -9999 + 1 = -9998, and a test
    // with a tolerance would zero the neighbour on the next line.
    EXPECT_EQ(continuous_sum(-kMissingValue, 1.0f), -9998.0f);
    EXPECT_EQ(continuous_sum(near, 0.0f), near);
}

// A float with a random sign, exponent and 23-bit mantissa (subnormal when the exponent
// field is 0), or now and then a value that puts the formulas at their edges: the missing
// code, its neighbours and negative, zeros of both signs, the largest finite value.
float random_float(Rng& rng, int exponentSpread) {
    // Five of the sixteen outcomes lead to an edge value; the other eleven go on to build a float
    // from its bit fields.
    switch (rng_mod(rng, 16)) {
        case 0: return kMissingValue;
        case 1: return rng_mod(rng, 2) ? 0.0f : -0.0f;
        // One step below or one step above the code, the closest floats that still count as
        // values.
        case 2: return rng_mod(rng, 2) ? std::nextafter(kMissingValue, 0.0f) : std::nextafter(kMissingValue, 1e30f);
        case 3: return -kMissingValue;
        // Two of these with the same sign overflow to infinity in the sum, which the formulas have
        // to reproduce as well.
        case 4: return rng_mod(rng, 2) ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
        default: break;
    }
    // The shift binds tighter than ^, so one draw moved up by 8 bits is mixed with another, and
    // the mask keeps the low 23 bits.
    const std::uint32_t mantissa = (static_cast<std::uint32_t>(rng.next()) << 8 ^ static_cast<std::uint32_t>(rng.next())) & 0x7FFFFFu;
    const int centre = 127;
    // The field lies within exponentSpread of 127, the bias of a float's exponent. A spread of 3
    // gives 124 to 130, magnitudes from 2^-3 to just under 2^4; a spread of 0 gives 127,
    // magnitudes from 1 to just under 2.
    int exponent = centre - exponentSpread + rng_mod(rng, 2 * exponentSpread + 1);
    // Field 255 would encode an infinity or a NaN, hence the upper limit of 254. A spread of 127
    // gives 0 to 254 and is not cut; only a wider one would be.
    exponent = std::clamp(exponent, 0, 254);
    const std::uint32_t sign = rng_mod(rng, 2) ? 0x80000000u : 0u;
    // The sign is bit 31, the exponent bits 23 to 30 and the mantissa the bits below. Exponent 127
    // with sign and mantissa 0 is 1.0f.
    return std::bit_cast<float>(sign | static_cast<std::uint32_t>(exponent) << 23 | mantissa);
}

// Over many random tables (narrow and wide ranges of magnitude, many attributes) the
// values equal, bit for bit, the formulas the n x n tables were filled with, and
// independent ways of writing them: the sum and product rounded once from double
// precision, the difference in single precision. Every value is symmetric in i and j.
TEST(ContinuousDyadValues, EqualTheFormulasBitForBitOverRandomTables) {
    // The fixed seed makes a failing trial repeatable, and the trace below names it by its number.
    Rng rng(std::uint32_t{20261223});
    for (int trial = 0; trial < 200; ++trial) {
        const int n = 1 + rng_mod(rng, 24);
        const int count = 1 + rng_mod(rng, 4);
        // Cycles through four ranges: the whole finite range, 30 binary orders each way, 3 each
        // way, and values of magnitude 1 up to 2. The edge values of random_float turn up in each.
        const int spread = trial % 4 == 0 ? 127 : trial % 4 == 1 ? 30 : trial % 4 == 2 ? 3 : 0;
        std::vector<std::vector<float>> x(count, std::vector<float>(n));
        for (auto& column : x)
            for (float& v : column) v = random_float(rng, spread);
        // Now and then equal values at two actors.
        if (n > 1 && trial % 3 == 0) x[0][n - 1] = x[0][0];
        const AttributeData d = continuous_data(x);
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    const float a = x[k][i], b = x[k][j];
                    // An exact comparison on purpose, since the neighbours and the negative of the
                    // code occur in the data and are ordinary values.
                    const bool missing = a == kMissingValue || b == kMissingValue;
                    // The formulas the tables were filled with.
                    const float sum = missing ? 0.0f : a + b;
                    // The subtraction is done in double and then rounded to float; the check
                    // against std::fabs(a - b) below shows that single precision gives the same
                    // bits.
                    const float difference =
                        missing ? 0.0f : static_cast<float>(std::fabs(static_cast<double>(a) - static_cast<double>(b)));
                    const float product = missing ? 0.0f : a * b;
                    SCOPED_TRACE("trial " + std::to_string(trial) + " k=" + std::to_string(k) + " i=" +
                                 std::to_string(i) + " j=" + std::to_string(j));
                    EXPECT_EQ(bits(continuous_sum(d, k, i, j)), bits(sum));
                    EXPECT_EQ(bits(continuous_difference(d, k, i, j)), bits(difference));
                    EXPECT_EQ(bits(continuous_product(d, k, i, j)), bits(product));
                    // The swapped calls are held to the same expected bits, which proves the
                    // symmetry without a comparison of its own.
                    EXPECT_EQ(bits(continuous_sum(d, k, j, i)), bits(sum));
                    EXPECT_EQ(bits(continuous_difference(d, k, j, i)), bits(difference));
                    EXPECT_EQ(bits(continuous_product(d, k, j, i)), bits(product));
                    // The overload on two plain values has to apply the missing rule too, since
                    // sum is 0 for a missing pair.
                    EXPECT_EQ(bits(continuous_sum(a, b)), bits(sum));
                    // The independent forms below know nothing of the missing code, so they hold
                    // for real pairs only.
                    if (!missing) {
                        EXPECT_EQ(bits(sum), bits(static_cast<float>(static_cast<double>(a) + b)));
                        // Two 24-bit significands give at most 48 bits, which fit in the 53 of a
                        // double, so the product is exact there and is rounded once, by the cast.
                        EXPECT_EQ(bits(product), bits(static_cast<float>(static_cast<double>(a) * b)));
                        EXPECT_EQ(bits(difference), bits(std::fabs(a - b)));
                    }
                    // Stops at the first bad entry; one wrong formula could otherwise report
                    // thousands of failures over the 200 trials.
                    if (testing::Test::HasFailure()) return;
                }
            }
        }
    }
}

// ---- Covariate networks ----------------------------------------------------------------

TEST(CovariateRead, TwoNetworksOnFourActors) {
    MemoryConsole out;
    auto nets = covariates_read(4, 2, nettest::data_path("covariates_two_networks.txt"), out.console());
    // Fatal, because the lines below index both networks.
    ASSERT_EQ(nets.size(), 2u);
    EXPECT_EQ(nets[0].name, "distance");
    EXPECT_EQ(nets[1].name, "kin");
    EXPECT_EQ(out.text(), "distance\tkin\t");
    const float distance[4][4] = {{0, 1.5f, 2, 0}, {1.5f, 0, 0.25f, 3}, {2, 0.25f, 0, -1}, {0, 3, -1, 0}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(nets[0].values[i][j], distance[i][j]) << i << "," << j;
            // The second network has a 1 where i and j differ in parity: (0,1) gives 1, (0,2) and
            // the diagonal give 0.
            EXPECT_EQ(nets[1].values[i][j], static_cast<float>((i + j) % 2)) << i << "," << j;
        }
    }
}

// Each case describes two networks on two actors, so names needs two entries and values eight. An
// empty name stands for a network whose name line was not reached.
struct CovariateCase {
    const char* name;
    std::string content;
    std::vector<std::string> names;
    std::vector<float> values;  // network-major, then row-major; 2 networks on 2 actors
    std::string warning;
};

void PrintTo(const CovariateCase& c, std::ostream* os) { *os << c.name; }

class CovariateReadTest : public ::testing::TestWithParam<CovariateCase> {};

// Even from a short or bad file two networks of full size come back, with zeros where nothing was
// read, so a caller can index them without checking how far the reading got.
TEST_P(CovariateReadTest, ShortAndBadFiles) {
    const CovariateCase& c = GetParam();
    TempFile file(c.content, "covariates");
    MemoryConsole out;
    ::testing::internal::CaptureStderr();
    auto nets = covariates_read(2, 2, file.path(), out.console());
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(nets.size(), 2u);
    std::string echoed;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(nets[k].name, c.names[k]);
        // A network without a name leaves no trace in the echo, not even its tab.
        if (!c.names[k].empty()) echoed += c.names[k] + "\t";
        ASSERT_EQ(nets[k].values.rows(), 2);
        // Entry (i,j) of network k is at k * 4 + i * 2 + j: for k = 1, i = 0, j = 1 that is 5.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                EXPECT_EQ(nets[k].values[i][j], c.values[k * 4 + i * 2 + j]) << k << ":" << i << "," << j;
    }
    if (!c.warning.empty() && !echoed.empty()) echoed += "\n";
    EXPECT_EQ(out.text(), echoed);
    std::vector<std::string> warnings;
    if (!c.warning.empty()) warnings.push_back(c.warning);
    nettest::expect_warnings(err, warnings, file.path());
}

// SecondNetworkShort ends after 6 of 8 values, so the last row of "b" is 0. SecondNetworkMissing
// ends exactly between two networks and is reported by the count of networks, not of values. In
// BadToken the "-" stops the reading for good: although "b" and its values follow, the second
// network keeps an empty name and zeros.
INSTANTIATE_TEST_SUITE_P(
    Files, CovariateReadTest,
    ::testing::Values(
        CovariateCase{"Complete", "a\n1\t2\n3\t4\nb\n5 6 7 8\n", {"a", "b"}, {1, 2, 3, 4, 5, 6, 7, 8}, ""},
        CovariateCase{"SecondNetworkShort", "a\n1\t2\n3\t4\nb\n5\t6\n", {"a", "b"}, {1, 2, 3, 4, 5, 6, 0, 0},
                      "only 6 of 8 values could be read; the rest are taken as 0"},
        CovariateCase{"SecondNetworkMissing", "a\n1\t2\n3\t4\n", {"a", ""}, {1, 2, 3, 4, 0, 0, 0, 0},
                      "only 1 of 2 networks are present"},
        CovariateCase{"BadToken", "a\n1\t2\n-\t4\nb\n5 6 7 8\n", {"a", ""}, {1, 2, 0, 0, 0, 0, 0, 0},
                      "only 2 of 8 values could be read (\"-\" is not a number)"}),
    [](const ::testing::TestParamInfo<CovariateCase>& info) { return std::string(info.param.name); });

TEST(CovariateRead, MissingFileIsARunErrorNamingThePath) {
    MemoryConsole out;
    const std::string path = "/nonexistent/quelt/covariates.txt";
    try {
        // The reader has to throw here; returning zero-filled networks, as it does for a short
        // file, would hide a mistyped path.
        covariates_read(3, 1, path, out.console());
        FAIL() << "no error";
    } catch (const RunError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(path), std::string::npos) << what;
        EXPECT_NE(what.find("covariate file"), std::string::npos) << what;
    }
}

}  // namespace
