#pragma once
// Two sorted lists of actors per actor (out- and in-neighbours; an undirected network uses
// the first only), all in one shared block of ints. Each actor owns one stretch of the
// block: its first list grows from the stretch's front, its second from its back, so that
// both lists of an actor and their sizes lie together and a visit of an actor touches one
// header and one or two cache lines instead of four separate heap blocks.
//
// A stretch that is full moves to the end of the block with twice the room; the stretch
// it leaves is unused until the block is packed again, which happens when the unused room
// passes half the room in use (and 1024 entries). Both allocate (amortised over the tie changes that filled the
// stretch); every other change moves only the tail of one short list.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "core/console.h"
#include "network/huge_pages.h"

class ListPool {
public:
    ListPool() = default;
    explicit ListPool(int n) : heads_(static_cast<std::size_t>(n)) {}

    int actors() const { return static_cast<int>(heads_.size()); }

    std::span<const int> first(int a) const {
        const Head& h = heads_[a];
        return {pool_.data() + h.start, static_cast<std::size_t>(h.first)};
    }
    std::span<const int> second(int a) const {
        const Head& h = heads_[a];
        return {pool_.data() + h.start + (h.room - h.second), static_cast<std::size_t>(h.second)};
    }
    int first_size(int a) const { return heads_[a].first; }

    // Hints that actor a's lists will be read soon: the head, or (once the head is in
    // cache) the lists themselves. Changes nothing.
    // Always inlined: the compiler takes a function that only reads and prefetches for
    // one without effects, and a call of it that it does not inline is deleted with the
    // prefetches in it (which made the look-ahead of the lists silently vanish).
    [[gnu::always_inline]] void prefetch_head(int a) const { __builtin_prefetch(&heads_[a]); }
    // The lines of the first and the last entry of each list: the whole of a list of up
    // to 16 entries (which may straddle two lines), the ends of a longer one (whose
    // middle the hardware prefetcher follows as it is read in order). O(1).
    [[gnu::always_inline]] void prefetch_lists(int a) const {
        const Head& h = heads_[a];
        if (h.room == 0) return;  // no stretch yet (the pool may hold nothing at all)
        const int* p = pool_.data() + h.start;
        __builtin_prefetch(p);
        if (h.first > 1) __builtin_prefetch(p + h.first - 1);
        if (h.second > 0) {
            const int* q = p + (h.room - h.second);
            __builtin_prefetch(q);
            __builtin_prefetch(p + h.room - 1);
        }
    }
    int second_size(int a) const { return heads_[a].second; }

    // Inserts x into the sorted list when absent; true when inserted.
    bool insert_first(int a, int x) {
        std::span<const int> list = first(a);
        const std::size_t p = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), x) - list.begin());
        if (p < list.size() && list[p] == x) return false;
        if (full(a)) grow(a);
        Head& h = heads_[a];
        int* base = pool_.data() + h.start;
        std::memmove(base + p + 1, base + p, (static_cast<std::size_t>(h.first) - p) * sizeof(int));
        base[p] = x;
        ++h.first;
        return true;
    }
    bool insert_second(int a, int x) {
        std::span<const int> list = second(a);
        const std::size_t p = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), x) - list.begin());
        if (p < list.size() && list[p] == x) return false;
        if (full(a)) grow(a);
        Head& h = heads_[a];
        // The list ends at the stretch's end and grows downwards: the entries before the
        // insertion point move down by one.
        int* begin = pool_.data() + h.start + (h.room - h.second);
        std::memmove(begin - 1, begin, p * sizeof(int));
        *(begin - 1 + static_cast<std::ptrdiff_t>(p)) = x;
        ++h.second;
        return true;
    }
    // Removes x when present; true when removed.
    bool erase_first(int a, int x) {
        std::span<const int> list = first(a);
        const std::size_t p = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), x) - list.begin());
        if (p == list.size() || list[p] != x) return false;
        Head& h = heads_[a];
        int* base = pool_.data() + h.start;
        std::memmove(base + p, base + p + 1, (static_cast<std::size_t>(h.first) - p - 1) * sizeof(int));
        --h.first;
        return true;
    }
    bool erase_second(int a, int x) {
        std::span<const int> list = second(a);
        const std::size_t p = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), x) - list.begin());
        if (p == list.size() || list[p] != x) return false;
        Head& h = heads_[a];
        int* begin = pool_.data() + h.start + (h.room - h.second);
        std::memmove(begin + 1, begin, p * sizeof(int));
        --h.second;
        return true;
    }

    // Lays the pool out for lists of the given sizes (with some room to grow) and returns
    // nothing filled: write every list with set_first / set_second, in increasing order.
    void layout(const std::vector<int>& firstSizes, const std::vector<int>& secondSizes) {
        const std::size_t n = heads_.size();
        std::size_t total = 0;
        for (std::size_t a = 0; a < n; ++a) total += room_for(firstSizes[a] + (secondSizes.empty() ? 0 : secondSizes[a]));
        check_entries(total);
        pool_.assign(total, 0);
        std::size_t start = 0;
        for (std::size_t a = 0; a < n; ++a) {
            const int f = firstSizes[a], s = secondSizes.empty() ? 0 : secondSizes[a];
            heads_[a] = Head{static_cast<int>(start), static_cast<int>(room_for(f + s)), f, s};
            start += room_for(f + s);
        }
        unused_ = 0;
    }
    int* first_data(int a) { return pool_.data() + heads_[a].start; }
    int* second_data(int a) {
        const Head& h = heads_[a];
        return pool_.data() + h.start + (h.room - h.second);
    }

    std::size_t bytes() const { return heads_.capacity() * sizeof(Head) + pool_.capacity() * sizeof(int); }

private:
    struct Head {
        int start = 0;   // first entry of the actor's stretch in pool_
        int room = 0;    // entries in the stretch
        int first = 0;   // size of the first list, at the front
        int second = 0;  // size of the second list, at the back
    };

    // The stretches are placed by int offsets: a pool of more entries than an int counts
    // (about a billion ties of a directed network, each in two lists) ends the run rather
    // than wrapping an offset.
    static void check_entries(std::size_t total) {
        if (total > static_cast<std::size_t>(INT_MAX)) {
            throw RunError(strprintf("a sparse network would hold more than %d list entries (about a billion "
                                     "ties); the network is too dense for its number of actors",
                                     INT_MAX));
        }
    }
    static std::size_t room_for(int entries) {
        // A quarter more, at least 4, so that a few changes fit before a move.
        const std::size_t e = static_cast<std::size_t>(entries);
        return std::max<std::size_t>(4, e + e / 4 + 2);
    }
    bool full(int a) const {
        const Head& h = heads_[a];
        return h.first + h.second == h.room;
    }
    void grow(int a) {
        Head& h = heads_[a];
        const std::size_t room = std::max<std::size_t>(4, static_cast<std::size_t>(h.room) * 2);
        unused_ += static_cast<std::size_t>(h.room);
        if (unused_ > (pool_.size() - unused_) / 2 + 1024) {
            pack(a, room);
            return;
        }
        const std::size_t start = pool_.size();
        check_entries(start + room);
        pool_.resize(start + room);
        move_to(a, start, room, pool_.data());
    }
    // Copies the lists of actor a into a stretch of `room` entries at `start` of `to`.
    void move_to(int a, std::size_t start, std::size_t room, int* to) {
        Head& h = heads_[a];
        const int* from = pool_.data() + h.start;
        std::memmove(to + start, from, static_cast<std::size_t>(h.first) * sizeof(int));
        std::memmove(to + start + room - h.second, from + (h.room - h.second), static_cast<std::size_t>(h.second) * sizeof(int));
        h.start = static_cast<int>(start);
        h.room = static_cast<int>(room);
    }
    // Packs every stretch anew, actor by actor, giving actor `grown` the room `room`.
    void pack(int grown, std::size_t room) {
        std::size_t total = 0;
        for (std::size_t a = 0; a < heads_.size(); ++a)
            total += static_cast<int>(a) == grown ? room : room_for(heads_[a].first + heads_[a].second);
        check_entries(total);
        std::vector<int, HugePageAllocator<int>> next(total, 0);
        std::size_t start = 0;
        for (std::size_t a = 0; a < heads_.size(); ++a) {
            const std::size_t r =
                static_cast<int>(a) == grown ? room : room_for(heads_[a].first + heads_[a].second);
            move_to(static_cast<int>(a), start, r, next.data());
            start += r;
        }
        pool_.swap(next);
        unused_ = 0;
    }

    // Both read at random actors by every proposal: huge pages where they are large.
    std::vector<Head, HugePageAllocator<Head>> heads_;
    std::vector<int, HugePageAllocator<int>> pool_;
    std::size_t unused_ = 0;
};
