#pragma once
// The engine's one pseudo-random generator: integers 0 to 32767 on every platform.
//
// The sequence is the portable linear congruential generator (multiplier 1103515245,
// increment 12345, bits 16..30 of the state), so a given seed gives the same draws on
// every machine. Every reseeding point of a run (random networks, burn-in, each simulation,
// estimation and goodness-of-fit run) calls reseed(): it takes the current time in
// seconds, unless a fixed seed was given (command-line --seed N or QUELT_SEED), which then
// replaces the clock at every such point so that runs repeat exactly.
#include <cstdint>
#include <optional>

class Rng {
public:
    static constexpr int kMax = 32767;

    explicit Rng(std::optional<std::uint32_t> fixedSeed = std::nullopt) : fixed_(fixedSeed) {}

    void seed(std::uint32_t s) { state_ = s; }
    // Seeds from the fixed seed when there is one, else from the clock in seconds.
    void reseed();
    const std::optional<std::uint32_t>& fixed_seed() const { return fixed_; }

    // Next draw, 0 to 32767.
    int next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

private:
    std::uint32_t state_ = 1;
    std::optional<std::uint32_t> fixed_;
};

// Remainder of a draw divided by m: the index draw of the samplers.
inline int rng_mod(Rng& rng, int m) { return rng.next() % m; }
// Integer part of draw / 32768 x m: the index draw of random graphs and one sampler mode.
inline int rng_scaled(Rng& rng, int m) {
    return static_cast<int>(rng.next() * 3.0517578125e-5 * m);
}
// draw / 32767.0: uniform on [0, 1], both ends possible.
inline double rng_uniform(Rng& rng) { return rng.next() / 32767.0; }
// The acceptance test of the samplers and of the random digraph: u <= p.
inline bool rng_accept(Rng& rng, double p) { return rng_uniform(rng) <= p; }

// The seed given by the environment variable QUELT_SEED, when it holds a valid number.
std::optional<std::uint32_t> rng_seed_from_env();
