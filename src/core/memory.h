#pragma once
// The physical memory of the machine, for refusing early a run whose tables could not fit:
// the system would end such a process part way through, with no message.
#include <unistd.h>

// Bytes of physical memory; 0 when the system does not say.
inline double physical_memory_bytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0.0;
    return static_cast<double>(pages) * static_cast<double>(pageSize);
}
