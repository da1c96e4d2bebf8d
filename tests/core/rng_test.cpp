// The generator's reseeding points: the k-th point of one generator seeds with S + k, S the
// fixed seed or the clock at the first point, so that no two points of a run share a
// stream and a run under one fixed seed repeats.
#include "core/rng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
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

}  // namespace
