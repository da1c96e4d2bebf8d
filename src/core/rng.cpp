/*
 * Numbers the reseeding points of a run from one base seed and reads a fixed seed from the
 * environment.
 */
#include "core/rng.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

std::uint32_t Rng::reseed() {
    // The clock is read once: base 100 gives seeds 100, 101, 102.
    if (!base_) base_ = static_cast<std::uint32_t>(std::time(nullptr));
    const std::uint32_t s = *base_ + reseeds_;  // unsigned: wraps around modulo 2^32
    seed(s);
    ++reseeds_;
    return s;
}

std::optional<std::uint32_t> rng_seed_from_env() {
    const char* text = std::getenv("QUELT_SEED");
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > 0xffffffffull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}
