// The generator's reseeding points: the k-th point of one generator seeds with S + k, S the
// fixed seed or the clock at the first point, so that no two points of a run share a
// stream and a run under one fixed seed repeats.
#include "core/rng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <vector>

namespace {

// The first draws after seeding with `seed`.
std::vector<int> draws_of_seed(std::uint32_t seed, int count = 8) {
    Rng rng;
    rng.seed(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(rng.next());
    return out;
}

std::vector<int> draws(Rng& rng, int count = 8) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(rng.next());
    return out;
}

// The sequence is pinned: a seed gives these draws on every machine.
TEST(RngSequence, FirstDrawsOfASeedArePinned) {
    const std::vector<int> first = draws_of_seed(1u, 6);
    const std::vector<int> again = draws_of_seed(1u, 6);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, (std::vector<int>{19689, 16279, 3421, 2957, 19080, 31206}));
    for (int d : draws_of_seed(4294967295u, 1000)) {
        ASSERT_GE(d, 0);
        ASSERT_LE(d, Rng::kMax);
    }
}

// No output bit repeats with a short period. The 32-bit generator of the C library's
// example gives draws whose bit b is bit 16 + b of its state, periodic with 2^(17 + b)
// draws, so that r % n of an even n repeated its parity every 131,072 draws: bit b at draw
// k and at draw k + 2^(17 + b) agree in half of the draws here, give or take noise.
TEST(RngSequence, LowBitsDoNotRepeatWithTheStatePeriods) {
    Rng rng;
    rng.seed(12345u);
    std::vector<int> d(1 << 21);
    for (int& v : d) v = rng.next();
    for (int b = 0; b < 4; ++b) {
        const std::size_t period = std::size_t{1} << (17 + b);
        const std::size_t span = d.size() - period;
        std::size_t same = 0;
        for (std::size_t k = 0; k < span; ++k) same += ((d[k] >> b) & 1) == ((d[k + period] >> b) & 1);
        const double share = static_cast<double>(same) / static_cast<double>(span);
        EXPECT_NEAR(share, 0.5, 5.0 * 0.5 / std::sqrt(static_cast<double>(span))) << "bit " << b;
    }
}

TEST(RngReseed, KthPointOfAFixedSeedGetsSeedPlusK) {
    struct Case {
        std::uint32_t seed;
        std::vector<std::uint32_t> expected;  // the seed of points 0, 1, 2, ...
    } cases[] = {
        {0u, {0u, 1u, 2u, 3u}},
        {20240611u, {20240611u, 20240612u, 20240613u}},
        {4294967295u, {4294967295u, 0u, 1u}},  // S + k wraps around modulo 2^32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Rng rng(c.seed);
        ASSERT_TRUE(rng.base_seed());
        EXPECT_EQ(*rng.base_seed(), c.seed);
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_EQ(rng.reseed_count(), k);
            rng.reseed();
            EXPECT_EQ(draws(rng), draws_of_seed(c.expected[k])) << "point " << k;
            EXPECT_EQ(*rng.base_seed(), c.seed);
        }
    }
}

// Two generators with one fixed seed go through the same points with the same draws.
TEST(RngReseed, OneFixedSeedRepeats) {
    Rng a(77u), b(77u);
    for (int k = 0; k < 4; ++k) {
        a.reseed();
        b.reseed();
        EXPECT_EQ(draws(a, 20), draws(b, 20)) << "point " << k;
    }
}

// Without a fixed seed the clock is read once, at the first point; the points after it
// count on from that reading, however fast they follow each other.
TEST(RngReseed, ClockIsTheBaseOfThePointsAfterTheFirst) {
    Rng rng;
    EXPECT_FALSE(rng.base_seed());
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    rng.reseed();
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    ASSERT_TRUE(rng.base_seed());
    const std::uint32_t base = *rng.base_seed();
    EXPECT_GE(base, before);
    EXPECT_LE(base, after);
    EXPECT_EQ(draws(rng), draws_of_seed(base));
    rng.reseed();
    EXPECT_EQ(draws(rng), draws_of_seed(base + 1u));
    EXPECT_EQ(*rng.base_seed(), base);
    EXPECT_EQ(rng.reseed_count(), 2u);
}



// ---------------------------------------------------------------------------------------
// The acceptance test: true with probability p exactly.

// The exact probability that uniform_accept accepts p, by enumeration: every first digit is
// tried, and each digit after which the test asks for another is followed by every next
// digit, and so on. Accepting digit strings of length k weigh 32768^-k each; the sum is
// exact in long double (at most 72 terms of 15 bits, at distinct places). Also checks that
// at most one digit per place leaves the test undecided.
long double acceptance_probability(double p, int* longest = nullptr) {
    std::vector<int> prefix;
    long double probability = 0.0L;
    long double weight = 1.0L;
    for (int depth = 1; depth <= 80; ++depth) {
        weight /= 32768.0L;
        int undecided = -1;
        long accepting = 0;
        for (int r = 0; r < 32768; ++r) {
            prefix.push_back(r);
            std::size_t used = 0;
            bool more = false;
            const bool accepted = uniform_accept(p, [&]() -> double {
                if (used < prefix.size()) return prefix[used++];
                more = true;
                return 0.0;
            });
            prefix.pop_back();
            if (more) {
                EXPECT_EQ(undecided, -1) << "two undecided digits at place " << depth;
                undecided = r;
            } else if (accepted) {
                ++accepting;
            }
        }
        probability += accepting * weight;
        if (undecided < 0) {
            if (longest != nullptr) *longest = depth;
            return probability;
        }
        prefix.push_back(undecided);
    }
    ADD_FAILURE() << "undecided after 80 draws";
    return probability;
}

TEST(RngAccept, AcceptsWithProbabilityPExactly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double p;
        long double exact;  // the acceptance probability
        int mostDraws;      // the longest digit string the test may need: the place of p's
                            // lowest bit over 15
    } cases[] = {
        {0.0, 0.0L, 1},
        {-0.5, 0.0L, 1},
        {1e-9, 1e-9L, 6},
        {1e-6, 1e-6L, 5},
        {3e-5, 3e-5L, 5},
        {1.0 / 32768, 1.0L / 32768, 1},  // a digit boundary: decided by the first digit
        {0.3, 0.3L, 4},
        {1.0 - 1e-9, 1.0L - 1e-9L, 4},
        {1.0, 1.0L, 1},
        {2.5, 1.0L, 1},
        {std::numeric_limits<double>::infinity(), 1.0L, 1},
        {std::numeric_limits<double>::denorm_min(), 0.0L, 72},
        {nan, 0.0L, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        int longest = 0;
        const long double got = acceptance_probability(c.p, &longest);
        if (c.p > 0.0 && c.p < 1.0) {
            // The digits of p itself: the enumerated probability is p to the last bit.
            EXPECT_EQ(got, static_cast<long double>(c.p));
        } else {
            EXPECT_EQ(got, c.exact);
        }
        EXPECT_LE(longest, c.mostDraws);
        // The old test, draw / 32767.0 <= p, was off by up to 3.05e-5 here.
        if (c.p > 0.0 && c.p < 1.0) {
            EXPECT_NEAR(static_cast<double>(got), c.p, c.p * 1e-15);
        }
    }
}

// Over the generator itself: the share accepted within 4 standard errors of p, and nearly
// every test decided by one draw.
TEST(RngAccept, FrequencyOverTheGeneratorAndDrawsPerTest) {
    for (double p : {1e-5, 0.3}) {
        SCOPED_TRACE(p);
        Rng rng(20270101u);
        rng.reseed();
        constexpr long kTests = 1L << 23;
        long accepted = 0;
        long draws = 0;
        for (long t = 0; t < kTests; ++t) {
            accepted += uniform_accept(p, [&]() -> double {
                ++draws;
                return rng.next();
            });
        }
        const double se = std::sqrt(kTests * p * (1.0 - p));
        EXPECT_NEAR(static_cast<double>(accepted), kTests * p, 4.0 * se);
        // One extra draw in 32,768 tests on average; far fewer than two per test.
        EXPECT_LT(draws - kTests, kTests / 32768 * 3 + 20);
    }
}

// rng_accept is uniform_accept over the generator's own draws.
TEST(RngAccept, RngAcceptDrawsFromTheGenerator) {
    Rng a(5u), b(5u);
    a.reseed();
    b.reseed();
    for (double p : {0.0, 1e-4, 0.5, 0.999, 1.0}) {
        for (int t = 0; t < 1000; ++t) {
            EXPECT_EQ(rng_accept(a, p), uniform_accept(p, [&b] { return static_cast<double>(b.next()); }));
        }
    }
    EXPECT_EQ(a.next(), b.next());
}

// rng_accept_exp(t) is rng_accept(exp(t)), result and draws, on both sides of the bound
// that decides without the exponential (every t = -m ln 2 near the powers of two), at 0,
// at the ends of the range where the bound is used and beyond, and for infinities and NaN.
TEST(RngAccept, AcceptExpEqualsTheTestOfTheExponential) {
    std::vector<double> ts = {0.0, -0.0, 1e-300, -1e-300, 1.0, 50.0, -699.999, -700.0, -700.001, -745.2, -746.0, -1e6,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (int m = 0; m <= 40; ++m)
        for (double d : {-1e-9, 0.0, 1e-9, 0.3, 0.7}) ts.push_back(-(m + d) * std::log(2.0));
    for (int k = 0; k < 2000; ++k) ts.push_back(-k * 0.0137);
    Rng a(8u), b(8u);
    a.reseed();
    b.reseed();
    for (double t : ts) {
        for (int rep = 0; rep < 300; ++rep) {
            ASSERT_EQ(rng_accept_exp(a, t), rng_accept(b, std::exp(t))) << "t " << t;
            ASSERT_EQ(a.position(), b.position()) << "t " << t;
        }
    }
}

}  // namespace
