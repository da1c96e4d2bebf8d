#pragma once
// Actor attributes (binary, continuous, categorical) and dyadic covariate networks.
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
    std::vector<Matrix<float>> sum;         // per continuous attribute: x_i + x_j
    std::vector<Matrix<float>> difference;  // |x_i - x_j|
    std::vector<Matrix<float>> product;     // x_i x_j
    std::vector<CovariateNetwork> covariates;
};

AttributeTable attribute_table_create(int n, int binaryCount, int continuousCount, int categoricalCount);
void attributes_read_binary(AttributeTable& table, int n, int count, const std::string& path, Console& console);
void attributes_read_continuous(AttributeTable& table, int n, int count, const std::string& path, Console& console);
void attributes_read_categorical(AttributeTable& table, int n, int count, const std::string& path, Console& console);
std::vector<Matrix<float>> continuous_sum_matrices(const AttributeTable& table, int n);
std::vector<Matrix<float>> continuous_difference_matrices(const AttributeTable& table, int n);
std::vector<Matrix<float>> continuous_product_matrices(const AttributeTable& table, int n);
std::vector<CovariateNetwork> covariates_read(int n, int count, const std::string& path, Console& console);
