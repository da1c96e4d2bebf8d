#include "core/file_output.h"

#include <atomic>
#include <filesystem>

#include <unistd.h>

namespace {

std::atomic<bool> g_enabled{true};

}  // namespace

std::FILE* file_output_open(const char* path, const char* mode) {
    if (g_enabled.load(std::memory_order_relaxed)) return std::fopen(path, mode);
    // Where the file could not be made at all (its folder missing or not writable), the
    // open fails here as it does in the process that writes, so that both end alike.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = std::filesystem::current_path();
    if (::access(folder.c_str(), W_OK) != 0) return nullptr;
    return std::fopen("/dev/null", "w");
}

bool file_output_enabled() { return g_enabled.load(std::memory_order_relaxed); }

void file_output_set_enabled(bool enabled) { g_enabled.store(enabled, std::memory_order_relaxed); }
