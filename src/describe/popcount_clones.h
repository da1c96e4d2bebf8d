#pragma once
// The descriptive counts spend their time in popcounts of AND-ed bit rows. The baseline
// x86-64 target has no popcount instruction, so the loops that need it are compiled twice,
// with and without it, and the loader picks the one the processor runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUELT_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define QUELT_POPCOUNT_CLONES
#endif
