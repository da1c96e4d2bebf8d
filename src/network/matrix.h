/*
 * Keeps a table in a single vector sized at construction, where an element is reached through a
 * pointer to its row, and the helpers at the end fix the element type.
 */
#pragma once
// Dense row-major matrices. Rows are contiguous slices of one block; m[i] gives row i,
// so m[i][j] reads as for an array of row arrays.
#include <algorithm>
#include <cstdint>
#include <vector>

template <typename T>
class Matrix {
public:
    Matrix() = default;
    // Both factors are widened before multiplying, since 50000 x 50000 entries already exceed a
    // 32-bit int.
    Matrix(int rows, int cols, T value = T{})
        : rows_(rows), cols_(cols),
          data_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), value) {}

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool empty() const { return data_.empty(); }

    // No bounds check: with 4 columns, m[2][3] is entry 2 * 4 + 3 = 11.
    T* operator[](int r) { return data_.data() + static_cast<std::size_t>(r) * cols_; }
    const T* operator[](int r) const { return data_.data() + static_cast<std::size_t>(r) * cols_; }
    T& at(int r, int c) { return (*this)[r][c]; }
    const T& at(int r, int c) const { return (*this)[r][c]; }

    void fill(T value) { std::fill(data_.begin(), data_.end(), value); }
    // Callers must not resize the vector, because rows_ and cols_ would no longer match it.
    std::vector<T>& data() { return data_; }
    const std::vector<T>& data() const { return data_; }

    // Compares the shape too, so 2 x 3 never equals 3 x 2.
    bool operator==(const Matrix&) const = default;

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<T> data_;
};

inline Matrix<int> matrix_alloc_int(int rows, int cols, int value) { return {rows, cols, value}; }
inline Matrix<std::uint16_t> matrix_alloc_u16(int rows, int cols, std::uint16_t value) {
    return {rows, cols, value};
}
inline Matrix<float> matrix_alloc_float(int rows, int cols, float value) { return {rows, cols, value}; }
inline Matrix<double> matrix_alloc_double(int rows, int cols, double value) {
    return {rows, cols, value};
}
