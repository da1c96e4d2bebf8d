#pragma once
// An allocator for the large arrays a proposal reads at random places (the list pool and
// the list heads of a sparse network): blocks of 2 MB and more are aligned to 2 MB and
// the kernel is asked to back them with huge pages before they are first touched. With
// 4 kB pages a network of 100,000 actors spreads its lists over thousands of pages, more
// than the processor's address-translation cache holds, so that nearly every list read of
// a proposal also waits on a page-table walk; a prefetch cannot hide that wait as well.
// Where the system gives no huge pages the advice is ignored and nothing else changes.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include <sys/mman.h>

template <typename T>
struct HugePageAllocator {
    using value_type = T;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage) return std::allocator<T>().allocate(n);
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (p == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < kHugePage) {
            std::allocator<T>().deallocate(p, n);
        } else {
            std::free(p);
        }
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const { return true; }
};
