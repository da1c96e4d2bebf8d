#pragma once
// The engine's one pseudo-random generator: integers 0 to 32767 on every platform.
//
// The sequence is a linear congruential generator on 64 bits (multiplier
// 6364136223846793005, increment 1442695040888963407) whose draws are the top 15 bits of
// the state, so a given seed gives the same draws on every machine. Not the 32-bit
// generator of the C library's example (bits 16..30 of a 32-bit state): its low output
// bits repeat with periods of 2^17 draws and up, its whole sequence after 2^32 draws, and
// the index draws r % n and the acceptance draw of a step, a few draws apart, are not
// independent enough: chains of 3,000 actors at density 0.1 came out with 0.1% more ties
// than the model has, 4 to 8 standard errors. The top bits of the 64-bit state have
// periods of 2^50 draws and more. Every reseeding point of a run (random networks, burn-in, each simulation,
// estimation and goodness-of-fit run) calls reseed(). The k-th call (k = 0, 1, 2, ...)
// seeds with S + k (modulo 2^32): S is the fixed seed when one was given (command-line
// --seed N or QUELT_SEED), else the current time in seconds at the first call. So the
// points of one run never share a stream, even within one second or under one fixed
// seed, and a run under a fixed seed still repeats exactly.
//
// A run may sample from several independent chains (sampler/chains.h), each with a
// generator of its own. Chain 0 is the run's own generator, reseeded as above. At every
// reseeding point chain c >= 1 seeds with rng_chain_seed(s, c), s the seed chain 0 takes
// at that point: a splitmix64 finaliser of (s, c), so that neighbouring chains and
// neighbouring points start far apart in the sequence. One chain is the run as it ever
// was, draw for draw.
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

class Rng {
public:
    static constexpr int kMax = 32767;

    explicit Rng(std::optional<std::uint32_t> fixedSeed = std::nullopt)
        : fixed_(fixedSeed), base_(fixedSeed) {}

    // The state of seed s: the splitmix64 finaliser of s, so that the seeds S + k of
    // successive reseeding points start far apart in the sequence.
    void seed(std::uint32_t s) {
        std::uint64_t z = static_cast<std::uint64_t>(s) + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        state_ = z ^ (z >> 31);
    }
    // The next reseeding point: seeds with S + k, k the number of earlier calls, and
    // returns that seed.
    std::uint32_t reseed();
    const std::optional<std::uint32_t>& fixed_seed() const { return fixed_; }
    // S: the fixed seed, or the clock reading taken by the first reseed(); none while the
    // generator has not been reseeded without a fixed seed.
    const std::optional<std::uint32_t>& base_seed() const { return base_; }
    // How many reseeding points have passed.
    std::uint32_t reseed_count() const { return reseeds_; }

    // Where the generator stands in its sequence, and a move to a place taken earlier:
    // the samplers draw dyads ahead on a copy of the generator and, when a step reaches
    // the place a copy stood before such a draw, move on to where the draw left the copy
    // instead of drawing again (the same draws, made once).
    std::uint64_t position() const { return state_; }
    void move_to(std::uint64_t position) { state_ = position; }

    // Next draw, 0 to 32767.
    int next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>(state_ >> 49);
    }

private:
    std::uint64_t state_ = 1;
    std::optional<std::uint32_t> fixed_;
    std::optional<std::uint32_t> base_;
    std::uint32_t reseeds_ = 0;
};

// Remainder of a draw divided by m: the index draw of the samplers.
inline int rng_mod(Rng& rng, int m) { return rng.next() % m; }
// Integer part of draw / 32768 x m: the index draw of random graphs and one sampler mode.
inline int rng_scaled(Rng& rng, int m) {
    return static_cast<int>(rng.next() * 3.0517578125e-5 * m);
}
// draw / 32767.0: uniform on [0, 1], both ends possible, in 32,768 steps (values of test
// data; never a probability test, see rng_accept).
inline double rng_uniform(Rng& rng) { return rng.next() / 32767.0; }

// True with probability p exactly, for every double p: always for p >= 1, never for p <= 0
// or p not a number. The draws are the base-32768 digits of a uniform number u in [0, 1),
// taken one at a time while they cannot decide: after the first digit r, u lies in
// [r / 32768, (r + 1) / 32768), so the test accepts when (r + 1) / 32768 <= p, rejects when
// r / 32768 >= p, and only when p falls strictly inside that interval (once in 32,768 tests
// or less) compares the next digit with the rest of p, and so on. x = p x 32768 and each rest
// (x - r) x 32768 are exact in double arithmetic (a power-of-two scaling and the fraction of
// a number below 32768), and every step moves 15 of p's bits above the point, so the digits
// of p run out after at most 72 draws and P(accept) = p with no rounding at all. `draw`
// returns the next digit, 0 to 32767. O(1) expected (1 + 1/32767 draws).
template <typename Draw>
inline bool uniform_accept(double p, Draw&& draw) {
    double x = p * 32768.0;
    for (;;) {
        const double r = draw();
        if (r + 1.0 <= x) return true;
        if (!(x > r)) return false;  // also for p not a number
        x = (x - r) * 32768.0;
    }
}

// The acceptance test of the samplers and of the random networks (u <= p for a uniform u,
// exact to every bit of p): uniform_accept over the generator's draws.
inline bool rng_accept(Rng& rng, double p) {
    return uniform_accept(p, [&rng] { return static_cast<double>(rng.next()); });
}

// rng_accept(rng, std::exp(t)): the same result from the same draws, the exponential
// computed only where the first draw r leaves the test open. For t >= 0, exp(t) >= 1
// accepts on any r. For -700 < t < 0, exp(t) < 2^k with k = trunc(t log2 e) + 1 (trunc
// rounds a negative number up, so 2^k is at least twice exp(t), far beyond any rounding
// of the product or of exp), and a first digit r >= 2^k x 32768 rejects, as it does in
// the test of exp(t). At the acceptance rates of large sparse networks (below 1%) nearly
// every test ends there. O(1) expected.
inline bool rng_accept_exp(Rng& rng, double t) {
    const double r = rng.next();
    if (t >= 0.0) return true;
    if (t > -700.0) {
        const int k = static_cast<int>(t * 1.4426950408889634) + 1;  // -1008 to 1
        const double bound = std::bit_cast<double>(static_cast<std::uint64_t>(k + 15 + 1023) << 52);  // 2^(k + 15)
        if (r >= bound) return false;
    }
    bool first = true;
    return uniform_accept(std::exp(t), [&] {
        if (!first) return static_cast<double>(rng.next());
        first = false;
        return r;
    });
}

// The seed of chain c at a reseeding point where chain 0 takes `seed`: `seed` itself for
// chain 0; for c >= 1 the upper half of the splitmix64 finaliser of seed x 2^32 + c.
constexpr std::uint32_t rng_chain_seed(std::uint32_t seed, int chain) {
    if (chain == 0) return seed;
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) + static_cast<std::uint32_t>(chain);
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

// The seed given by the environment variable QUELT_SEED, when it holds a valid number.
std::optional<std::uint32_t> rng_seed_from_env();
