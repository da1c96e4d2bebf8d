// The tables of a results file, formed apart from the document tree: over random tables
// of every shape (nested or flat, by rows or transposed, short of values, numbers of every
// magnitude, zeros of both signs, not finite) and at every depth, the text is the one the
// JSON library prints for the same array at that place, on one thread or several.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "run/results.h"

namespace {

using Json = nlohmann::ordered_json;

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& p : pieces) text += p;
    return text;
}

// The table as the library's tree (what the results file held before its tables were
// formed apart).
Json tree_of(const ResultsTable& t) {
    auto value = [&](std::size_t r, std::size_t c) {
        const std::size_t i = r * t.rowStride + c * t.columnStride;
        const double x = i < t.size ? t.data[i] : NAN;
        return std::isfinite(x) ? Json(x) : Json(nullptr);
    };
    Json out = Json::array();
    for (std::size_t r = 0; r < t.rows; ++r) {
        if (t.flat) {
            out.push_back(value(r, 0));
            continue;
        }
        Json row = Json::array();
        for (std::size_t c = 0; c < t.columns; ++c) row.push_back(value(r, c));
        out.push_back(std::move(row));
    }
    return out;
}

// A document holding `value` as member "t" at `depth` levels of objects, beside others.
Json document(int depth, Json value) {
    Json j;
    j["before"] = 1.5;
    j["t"] = std::move(value);
    j["after"] = Json::array({1, 2});
    for (int d = 0; d < depth; ++d) {
        Json outer;
        outer["x"] = "y";
        outer["inner"] = std::move(j);
        j = std::move(outer);
    }
    return j;
}

double random_number(std::mt19937_64& gen) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-320, 308);
    switch (kind(gen)) {
        case 0: return std::floor(unit(gen) * 1000.0);
        case 1: return unit(gen) * std::pow(10.0, exponent(gen));
        case 2: return unit(gen) < 0.0 ? -0.0 : 0.0;
        case 3: return std::numeric_limits<double>::quiet_NaN();
        case 4: return unit(gen) < 0.0 ? -INFINITY : INFINITY;
        case 5: return std::numeric_limits<double>::denorm_min() * std::floor(1000.0 * std::fabs(unit(gen)));
        case 6: return std::floor(unit(gen) * 1e17);
        default: return unit(gen) * 100.0;
    }
}

TEST(ResultsTables, TextIsTheTreesAtEveryPlaceShapeAndThreadCount) {
    std::mt19937_64 gen(20270101);
    for (int trial = 0; trial < 400; ++trial) {
        const std::size_t rows = std::uniform_int_distribution<std::size_t>(0, 12)(gen);
        const std::size_t columns = std::uniform_int_distribution<std::size_t>(0, 5)(gen);
        const bool flat = trial % 4 == 0;
        const bool transposed = trial % 3 == 0;
        std::vector<double> values(rows * std::max<std::size_t>(columns, 1));
        for (double& x : values) x = random_number(gen);
        // Some tables are short of values: the missing ones print as null.
        const std::size_t size = trial % 5 == 0 ? values.size() / 2 : values.size();
        ResultsTable t{values.data(), size, rows, columns, transposed ? 1 : columns, transposed ? rows : 1, flat};
        if (flat) t = {values.data(), size, rows, 1, 1, 1, true};
        const int depth = trial % 6;
        const std::string tree = document(depth, tree_of(t)).dump(2);
        std::string placed = document(depth, Json("TABLE")).dump(2);
        const std::size_t at = placed.find("\"TABLE\"");
        ASSERT_NE(at, std::string::npos);
        for (int threads : {1, 3}) {
            const std::string text = joined(results_table_text(t, 2 * (depth + 1), threads));
            EXPECT_EQ(std::string(placed).replace(at, 7, text), tree)
                << "trial " << trial << ", " << rows << " x " << columns << (flat ? " flat" : "") << ", depth "
                << depth << ", " << threads << " threads";
        }
    }
}

// A table large enough to be formed in parts on several threads reads the same on any
// number of them, and as the tree prints it.
TEST(ResultsTables, LargeTablesFormedInPartsAreTheSameOnAnyThreadCount) {
    std::mt19937_64 gen(7);
    const std::size_t rows = 3001;
    const std::size_t columns = 37;
    std::vector<double> values(rows * columns);
    for (double& x : values) x = random_number(gen);
    const ResultsTable t{values.data(), values.size(), rows, columns, 1, rows, false};
    const std::string one = joined(results_table_text(t, 4, 1));
    for (int threads : {2, 7, 15}) {
        const std::vector<std::string> pieces = results_table_text(t, 4, threads);
        EXPECT_GT(pieces.size(), 3u) << threads << " threads";
        EXPECT_EQ(joined(pieces), one) << threads << " threads";
    }
    std::string placed = document(1, Json("TABLE")).dump(2);
    EXPECT_EQ(placed.replace(placed.find("\"TABLE\""), 7, one), document(1, tree_of(t)).dump(2));
    // Several tables formed together, their parts shared over the threads, read as each
    // formed alone.
    const std::vector<ResultsTable> several{t, {values.data(), 0, 0, 3, 3, 1, false},
                                            {values.data(), values.size(), values.size() / 5, 5, 5, 1, false},
                                            {values.data(), values.size(), 70000, 1, 1, 1, true}};
    const std::vector<int> indents{4, 8, 2, 6};
    for (int threads : {1, 5}) {
        const std::vector<std::vector<std::string>> texts = results_tables_text(several, indents, threads);
        ASSERT_EQ(texts.size(), several.size());
        for (std::size_t k = 0; k < several.size(); ++k) {
            EXPECT_EQ(joined(texts[k]), joined(results_table_text(several[k], indents[k], 1)))
                << "table " << k << ", " << threads << " threads";
        }
    }
}

}  // namespace
