/*
 * Holds one pending signal number in an atomic that a handler sets and the run polls. Throwing
 * does not clear it, so checks keep throwing until interrupt_clear stores 0.
 */
#include "core/interrupt.h"

#include <atomic>
#include <csignal>

#include "core/console.h"

namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may store only to a lock-free atomic");

}  // namespace

void interrupt_request(int signal) { g_signal.store(signal, std::memory_order_relaxed); }

int interrupt_signal() { return g_signal.load(std::memory_order_relaxed); }

void interrupt_clear() { g_signal.store(0, std::memory_order_relaxed); }

RunInterrupted::RunInterrupted(int signal)
    : std::runtime_error("interrupted by " + interrupt_signal_name(signal)), signal_(signal) {}

void interrupt_check_slow() {
    // One load serves both the test and the exception, so a request cleared meanwhile cannot be
    // reported as signal 0.
    const int signal = interrupt_signal();
    if (signal != 0) throw RunInterrupted(signal);
}

std::string interrupt_signal_name(int signal) {
    if (signal == SIGINT) return "SIGINT";
    if (signal == SIGTERM) return "SIGTERM";
    return strprintf("signal %d", signal);
}
