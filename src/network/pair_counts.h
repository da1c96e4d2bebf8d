#pragma once
// Counts kept for pairs of actors only where they are not zero: an open-addressing hash
// table with linear probing, one 64-bit word per slot holding the pair's key (40 bits) and
// its count (24 bits). A slot of 0 is empty, since a count of 0 is never stored: an entry
// whose count falls to 0 is removed at once by shifting the entries after it back, so the
// table never holds tombstones and a lookup stops at the first empty slot.
//
// Keys are x * n + y, so the table serves up to 2^20 actors; counts stay below n.
#include <cstddef>
#include <cstdint>
#include <vector>

class PairCounts {
public:
    static constexpr int kMaxActors = 1 << 20;

    PairCounts() = default;
    // Room for `expected` nonzero pairs before the table first grows.
    PairCounts(int n, std::size_t expected) : n_(n) { rehash(capacity_for(expected)); }

    int get(int x, int y) const {
        const std::uint64_t key = key_of(x, y);
        for (std::size_t s = home(key);; s = (s + 1) & mask_) {
            const std::uint64_t slot = slots_[s];
            if (slot == 0) return 0;
            if ((slot >> kCountBits) == key) return static_cast<int>(slot & kCountMask);
        }
    }

    // Adds delta (+1 or -1) to the count of (x, y); a count that reaches 0 is removed.
    // Grows the table (the only allocation) when it passes 70% full.
    void bump(int x, int y, int delta) {
        const std::uint64_t key = key_of(x, y);
        std::size_t s = home(key);
        for (;; s = (s + 1) & mask_) {
            const std::uint64_t slot = slots_[s];
            if (slot == 0) break;
            if ((slot >> kCountBits) == key) {
                const std::uint64_t count = (slot & kCountMask) + static_cast<std::uint64_t>(delta);
                if ((count & kCountMask) == 0) {
                    erase_at(s);
                } else {
                    slots_[s] = (key << kCountBits) | (count & kCountMask);
                }
                return;
            }
        }
        // Absent: only an increase makes an entry (a decrease of an absent count would
        // break the caller's invariant and is ignored).
        if (delta <= 0) return;
        slots_[s] = (key << kCountBits) | 1u;
        if (++size_ * 10 > slots_.size() * 7) rehash(slots_.size() * 2);
    }

    std::size_t size() const { return size_; }
    std::size_t bytes() const { return slots_.capacity() * sizeof(std::uint64_t); }

    // Calls f(x, y, count) for every entry, in no particular order.
    template <typename F>
    void for_each(F&& f) const {
        for (std::uint64_t slot : slots_) {
            if (slot == 0) continue;
            const std::uint64_t key = slot >> kCountBits;
            f(static_cast<int>(key / static_cast<std::uint64_t>(n_)), static_cast<int>(key % static_cast<std::uint64_t>(n_)),
              static_cast<int>(slot & kCountMask));
        }
    }

private:
    static constexpr int kCountBits = 24;
    static constexpr std::uint64_t kCountMask = (std::uint64_t{1} << kCountBits) - 1;

    static std::size_t capacity_for(std::size_t expected) {
        std::size_t cap = 16;
        while (cap * 7 < expected * 10 + 10) cap *= 2;
        return cap;
    }
    std::uint64_t key_of(int x, int y) const {
        return static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(n_) + static_cast<std::uint64_t>(y);
    }
    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }
    void erase_at(std::size_t hole) {
        // Backward-shift deletion: move up every later entry of the probe run whose home
        // does not lie strictly between the hole and its own slot.
        std::size_t s = hole;
        for (;;) {
            s = (s + 1) & mask_;
            const std::uint64_t slot = slots_[s];
            if (slot == 0) break;
            const std::size_t h = home(slot >> kCountBits);
            const bool between = hole <= s ? (hole < h && h <= s) : (hole < h || h <= s);
            if (between) continue;
            slots_[hole] = slot;
            hole = s;
        }
        slots_[hole] = 0;
        --size_;
    }
    void rehash(std::size_t capacity) {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        for (std::uint64_t slot : old) {
            if (slot == 0) continue;
            std::size_t s = home(slot >> kCountBits);
            while (slots_[s] != 0) s = (s + 1) & mask_;
            slots_[s] = slot;
        }
    }

    int n_ = 0;
    std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(16, 0);
    std::size_t mask_ = 15;
    int shift_ = 60;
    std::size_t size_ = 0;
};
