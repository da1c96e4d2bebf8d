#pragma once
// Actor attributes (binary, continuous, categorical) and dyadic covariate networks.
#include <cmath>
#include <string>
#include <vector>

#include "network/matrix.h"

class Console;

inline constexpr float kMissingValue = 9999.0f;

struct ActorAttributes {
    int index = 0;
    int continuousCount = 0;
    int binaryCount = 0;
    std::vector<float> continuous;
    std::vector<int> binary;
    std::vector<int> categorical;
};

struct AttributeTable {
    std::vector<ActorAttributes> actors;
    std::vector<std::string> binaryNames;
    std::vector<std::string> continuousNames;
    std::vector<std::string> categoricalNames;
};

struct CovariateNetwork {
    std::string name;
    Matrix<float> values;  // n x n
};

// Everything the attribute and covariate statistics read, for one run.
struct AttributeData {
    AttributeTable table;
    std::vector<CovariateNetwork> covariates;
};

// The dyad values of a continuous attribute, x_i + x_j, |x_i - x_j| and x_i x_j, in single
// precision, and 0 when either value is the missing code; the difference is taken in double
// precision and rounded to single. Each is symmetric in i and j bit for bit (IEEE addition
// and multiplication commute, and rounding to nearest is symmetric in sign, so
// |x_i - x_j| = |x_j - x_i|). They are computed when read, so no n x n table is held:
// O(1), no allocation.
inline float continuous_sum(float xi, float xj) {
    return xi == kMissingValue || xj == kMissingValue ? 0.0f : xi + xj;
}
inline float continuous_difference(float xi, float xj) {
    return xi == kMissingValue || xj == kMissingValue
               ? 0.0f
               : static_cast<float>(std::fabs(static_cast<double>(xi) - static_cast<double>(xj)));
}
inline float continuous_product(float xi, float xj) {
    return xi == kMissingValue || xj == kMissingValue ? 0.0f : xi * xj;
}

// The same for continuous attribute `attribute` of actors i and j of the run's table (every
// actor holds a value of every continuous attribute).
inline float continuous_sum(const AttributeData& data, int attribute, int i, int j) {
    return continuous_sum(data.table.actors[i].continuous[attribute], data.table.actors[j].continuous[attribute]);
}
inline float continuous_difference(const AttributeData& data, int attribute, int i, int j) {
    return continuous_difference(data.table.actors[i].continuous[attribute],
                                 data.table.actors[j].continuous[attribute]);
}
inline float continuous_product(const AttributeData& data, int attribute, int i, int j) {
    return continuous_product(data.table.actors[i].continuous[attribute],
                              data.table.actors[j].continuous[attribute]);
}

AttributeTable attribute_table_create(int n, int binaryCount, int continuousCount, int categoricalCount);
void attributes_read_binary(AttributeTable& table, int n, int count, const std::string& path, Console& console);
void attributes_read_continuous(AttributeTable& table, int n, int count, const std::string& path, Console& console);
void attributes_read_categorical(AttributeTable& table, int n, int count, const std::string& path, Console& console);
std::vector<CovariateNetwork> covariates_read(int n, int count, const std::string& path, Console& console);
