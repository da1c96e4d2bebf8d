#pragma once
// An allocator for the large arrays a proposal reads at random places (the list heads and
// the list pool of a sparse network): blocks of 2 MB and more are mapped afresh, aligned
// to 2 MB, and the kernel is asked to back them with huge pages before they are first
// touched. With 4 kB pages a network of 100,000 actors spreads its lists over thousands of
// pages, more than the processor's address-translation cache holds, so that nearly every
// list read of a proposal also waits on a page-table walk; a prefetch cannot hide that
// wait as well. The blocks are mapped rather than taken from the heap: memory the heap
// hands out again has been touched already, in small pages that the advice no longer
// changes. Where the system gives no huge pages the advice is ignored and nothing else
// changes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include <sys/mman.h>

template <typename T>
struct HugePageAllocator {
    using value_type = T;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    // Smaller blocks begin on a cache line, so that records laid out in whole lines
    // within them stay on lines of their own.
    static constexpr std::align_val_t kLine{64};

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    static std::size_t rounded(std::size_t n) { return (n * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage; }

    T* allocate(std::size_t n) {
        if (n > (SIZE_MAX - 2 * kHugePage) / sizeof(T)) throw std::bad_alloc();
        if (n * sizeof(T) < kHugePage) return static_cast<T*>(::operator new(n * sizeof(T), kLine));
        // One huge page more than needed, then the unaligned ends given back.
        const std::size_t size = rounded(n);
        void* m = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(m);
        const std::uintptr_t aligned = (at + kHugePage - 1) / kHugePage * kHugePage;
        if (aligned > at) ::munmap(m, aligned - at);
        if (at + kHugePage > aligned) ::munmap(reinterpret_cast<void*>(aligned + size), at + kHugePage - aligned);
        void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
        ::madvise(p, size, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < kHugePage) {
            ::operator delete(p, n * sizeof(T), kLine);
        } else {
            ::munmap(p, rounded(n));
        }
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const { return true; }
};
