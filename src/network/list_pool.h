#pragma once
// Two sorted lists of actors per actor (out- and in-neighbours; an undirected network uses
// the first only). Each actor owns one stretch of ints: its first list grows from the
// stretch's front, its second from its back, so that both lists of an actor and their
// sizes lie together.
//
// Every actor has a head of one or two whole cache lines (64 bytes, aligned), found from
// the actor's number alone: four ints of sizes and place, then a stretch of 12 (one line)
// or 28 (two lines) entries of its own. Lists that fit there stay in the head, so that a
// visit of an actor of low degree touches its head's lines and nothing else, and a
// look-ahead can ask for them without first reading anything. Lists that outgrow the
// head move to a stretch in the pool after the heads, in the same block of ints: a
// stretch is found as the block's start plus the head's offset wherever it lies, without
// a branch on where (one that the actors of either kind would make unpredictable).
//
// A stretch that is full moves to the end of the pool with twice the room; the stretch
// it leaves is unused until the pool is packed again, which happens when the unused room
// passes half the room in use (and 1024 entries); packing also moves lists that fit in
// their head again back into it. Both allocate (amortised over the tie changes that filled
// the stretch); every other change moves only the tail of one short list.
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
    // n actors, each with a head of `lines` cache lines (1 or 2).
    explicit ListPool(int n, int lines = 1)
        : shift_(lines == 2 ? 5 : 4), n_(n), headInts_(static_cast<std::size_t>(n) << shift_) {
        check_entries(headInts_);
        block_.assign(headInts_, 0);
        for (int a = 0; a < n; ++a) {
            int* h = head(a);
            h[kStart] = own_start(a);
            h[kRoom] = head_room();
        }
    }

    int actors() const { return n_; }
    // The entries a head holds itself: 12 with one line, 28 with two.
    int head_room() const { return (1 << shift_) - kFields; }

    std::span<const int> first(int a) const {
        const int* h = head(a);
        return {block_.data() + h[kStart], static_cast<std::size_t>(h[kFirst])};
    }
    std::span<const int> second(int a) const {
        const int* h = head(a);
        return {block_.data() + h[kStart] + (h[kRoom] - h[kSecond]), static_cast<std::size_t>(h[kSecond])};
    }
    int first_size(int a) const { return head(a)[kFirst]; }
    int second_size(int a) const { return head(a)[kSecond]; }
    // Whether actor a's lists lie in its head (else in the pool).
    bool in_head(int a) const { return head(a)[kStart] == own_start(a); }

    // Hints that actor a's lists will be read soon: the head's lines, or (once the head is
    // in cache) the lines of a stretch in the pool. Changes nothing.
    // Always inlined: the compiler takes a function that only reads and prefetches for
    // one without effects, and a call of it that it does not inline is deleted with the
    // prefetches in it (which made the look-ahead of the lists silently vanish).
    [[gnu::always_inline]] void prefetch_head(int a) const {
        const int* h = head(a);
        __builtin_prefetch(h);
        if (shift_ == 5) __builtin_prefetch(h + kIntsPerLine);
    }
    // Lists in the head: nothing more. In the pool: the lines of the first and the last
    // entry of each list: the whole of a list of up to 16 entries (which may straddle two
    // lines), the ends of a longer one (whose middle the hardware prefetcher follows as it
    // is read in order). O(1).
    [[gnu::always_inline]] void prefetch_lists(int a) const {
        const int* h = head(a);
        if (h[kStart] == own_start(a)) return;
        const int* p = block_.data() + h[kStart];
        __builtin_prefetch(p);
        if (h[kFirst] > 1) __builtin_prefetch(p + h[kFirst] - 1);
        if (h[kSecond] > 0) {
            __builtin_prefetch(p + (h[kRoom] - h[kSecond]));
            __builtin_prefetch(p + h[kRoom] - 1);
        }
    }

    // Inserts x into the sorted list when absent; true when inserted.
    bool insert_first(int a, int x) {
        std::span<const int> list = first(a);
        const std::size_t p = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), x) - list.begin());
        if (p < list.size() && list[p] == x) return false;
        if (full(a)) grow(a);
        int* h = head(a);
        int* b = block_.data() + h[kStart];
        std::memmove(b + p + 1, b + p, (static_cast<std::size_t>(h[kFirst]) - p) * sizeof(int));
        b[p] = x;
        ++h[kFirst];
        return true;
    }
    bool insert_second(int a, int x) {
        std::span<const int> list = second(a);
        const std::size_t p = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), x) - list.begin());
        if (p < list.size() && list[p] == x) return false;
        if (full(a)) grow(a);
        int* h = head(a);
        // The list ends at the stretch's end and grows downwards: the entries before the
        // insertion point move down by one.
        int* begin = block_.data() + h[kStart] + (h[kRoom] - h[kSecond]);
        std::memmove(begin - 1, begin, p * sizeof(int));
        *(begin - 1 + static_cast<std::ptrdiff_t>(p)) = x;
        ++h[kSecond];
        return true;
    }
    // Removes x when present; true when removed.
    bool erase_first(int a, int x) {
        std::span<const int> list = first(a);
        const std::size_t p = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), x) - list.begin());
        if (p == list.size() || list[p] != x) return false;
        int* h = head(a);
        int* b = block_.data() + h[kStart];
        std::memmove(b + p, b + p + 1, (static_cast<std::size_t>(h[kFirst]) - p - 1) * sizeof(int));
        --h[kFirst];
        return true;
    }
    bool erase_second(int a, int x) {
        std::span<const int> list = second(a);
        const std::size_t p = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), x) - list.begin());
        if (p == list.size() || list[p] != x) return false;
        int* h = head(a);
        int* begin = block_.data() + h[kStart] + (h[kRoom] - h[kSecond]);
        std::memmove(begin + 1, begin, p * sizeof(int));
        --h[kSecond];
        return true;
    }

    // Lays the lists out for the given sizes (in the head where they fit, else in the pool
    // with some room to grow) and fills nothing: write every list through first_data /
    // second_data, in increasing order.
    void layout(const std::vector<int>& firstSizes, const std::vector<int>& secondSizes) {
        auto entries = [&](int a) { return firstSizes[a] + (secondSizes.empty() ? 0 : secondSizes[a]); };
        std::size_t total = headInts_;
        for (int a = 0; a < n_; ++a)
            if (entries(a) > head_room()) total += room_for(entries(a));
        check_entries(total);
        block_.assign(total, 0);
        std::size_t start = headInts_;
        for (int a = 0; a < n_; ++a) {
            int* h = head(a);
            h[kFirst] = firstSizes[a];
            h[kSecond] = secondSizes.empty() ? 0 : secondSizes[a];
            if (entries(a) > head_room()) {
                h[kStart] = static_cast<int>(start);
                h[kRoom] = static_cast<int>(room_for(entries(a)));
                start += room_for(entries(a));
            } else {
                h[kStart] = own_start(a);
                h[kRoom] = head_room();
            }
        }
        unused_ = 0;
    }
    int* first_data(int a) { return block_.data() + head(a)[kStart]; }
    int* second_data(int a) {
        const int* h = head(a);
        return block_.data() + h[kStart] + (h[kRoom] - h[kSecond]);
    }

    std::size_t bytes() const { return block_.capacity() * sizeof(int); }

private:
    static constexpr int kIntsPerLine = 16;
    // The fields at the front of a head.
    static constexpr int kStart = 0;   // first entry of the actor's stretch in block_
    static constexpr int kRoom = 1;    // entries in the stretch
    static constexpr int kFirst = 2;   // size of the first list, at the front
    static constexpr int kSecond = 3;  // size of the second list, at the back
    static constexpr int kFields = 4;

    int* head(int a) { return block_.data() + (static_cast<std::size_t>(a) << shift_); }
    const int* head(int a) const { return block_.data() + (static_cast<std::size_t>(a) << shift_); }
    // Where actor a's stretch begins while it lies in the head.
    int own_start(int a) const { return (a << shift_) + kFields; }

    // The stretches are placed by int offsets: a block of more entries than an int counts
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
        const int* h = head(a);
        return h[kFirst] + h[kSecond] == h[kRoom];
    }
    void grow(int a) {
        const std::size_t room = std::max<std::size_t>(4, static_cast<std::size_t>(head(a)[kRoom]) * 2);
        if (!in_head(a)) unused_ += static_cast<std::size_t>(head(a)[kRoom]);
        if (unused_ > (block_.size() - headInts_ - unused_) / 2 + 1024) {
            pack(a, room);
            return;
        }
        const std::size_t start = block_.size();
        check_entries(start + room);
        block_.resize(start + room);
        int* h = head(a);
        place(h, block_.data() + h[kStart], block_.data(), start, room);
    }
    // Copies the lists of the head h from `from` into the stretch of `room` entries at
    // `start` of the block `to`, and records it in h.
    static void place(int* h, const int* from, int* to, std::size_t start, std::size_t room) {
        int* into = to + start;
        std::memmove(into, from, static_cast<std::size_t>(h[kFirst]) * sizeof(int));
        std::memmove(into + room - h[kSecond], from + (h[kRoom] - h[kSecond]),
                     static_cast<std::size_t>(h[kSecond]) * sizeof(int));
        h[kStart] = static_cast<int>(start);
        h[kRoom] = static_cast<int>(room);
    }
    // Packs the pool anew, actor by actor, giving actor `grown` the room `room`; lists
    // that fit in their head again go back there.
    void pack(int grown, std::size_t room) {
        auto pooled = [&](int a) {
            return a == grown || (!in_head(a) && head(a)[kFirst] + head(a)[kSecond] > head_room());
        };
        auto room_of = [&](int a) { return a == grown ? room : room_for(head(a)[kFirst] + head(a)[kSecond]); };
        std::size_t total = headInts_;
        for (int a = 0; a < n_; ++a)
            if (pooled(a)) total += room_of(a);
        check_entries(total);
        std::vector<int, HugePageAllocator<int>> next(total, 0);
        std::memcpy(next.data(), block_.data(), headInts_ * sizeof(int));
        std::size_t start = headInts_;
        for (int a = 0; a < n_; ++a) {
            const bool inHead = in_head(a);
            if (pooled(a)) {
                const std::size_t r = room_of(a);
                int* h = next.data() + (static_cast<std::size_t>(a) << shift_);
                place(h, block_.data() + h[kStart], next.data(), start, r);
                start += r;
            } else if (!inHead) {
                int* h = next.data() + (static_cast<std::size_t>(a) << shift_);
                place(h, block_.data() + h[kStart], next.data(), static_cast<std::size_t>(own_start(a)),
                      static_cast<std::size_t>(head_room()));
            }
        }
        block_.swap(next);
        unused_ = 0;
    }

    int shift_ = 4;  // a head is 1 << shift_ ints
    int n_ = 0;
    std::size_t headInts_ = 0;  // the heads, at the front of block_; the pool follows
    // Read at random actors by every proposal: huge pages where it is large, every head
    // on a line of its own.
    std::vector<int, HugePageAllocator<int>> block_;
    std::size_t unused_ = 0;
};
