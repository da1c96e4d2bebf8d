#pragma once
// Adjacency rows as 64-bit words: bit (j & 63) of word (j >> 6) stands for column j.
#include <bit>
#include <cstdint>

inline int bit_words(int n) { return (n + 63) >> 6; }
inline bool bit_test(const std::uint64_t* row, int j) { return (row[j >> 6] >> (j & 63)) & 1u; }
inline void bit_set(std::uint64_t* row, int j) { row[j >> 6] |= std::uint64_t{1} << (j & 63); }
inline void bit_clear(std::uint64_t* row, int j) { row[j >> 6] &= ~(std::uint64_t{1} << (j & 63)); }

// Calls f(k) for every set bit k of the row, in increasing order. O(words + set bits).
template <typename F>
inline void bit_for_each(const std::uint64_t* row, int words, F&& f) {
    for (int w = 0; w < words; ++w) {
        std::uint64_t bits = row[w];
        while (bits != 0) {
            int k = (w << 6) + std::countr_zero(bits);
            bits &= bits - 1;
            f(k);
        }
    }
}

// Calls f(k) for every bit k set in a or in b, in increasing order.
template <typename F>
inline void bit_for_each_union(const std::uint64_t* a, const std::uint64_t* b, int words, F&& f) {
    for (int w = 0; w < words; ++w) {
        std::uint64_t bits = a[w] | b[w];
        while (bits != 0) {
            int k = (w << 6) + std::countr_zero(bits);
            bits &= bits - 1;
            f(k);
        }
    }
}

inline int bit_count(const std::uint64_t* row, int words) {
    int total = 0;
    for (int w = 0; w < words; ++w) total += std::popcount(row[w]);
    return total;
}
