#pragma once
// A request to stop the run, made by a signal handler of the command-line program and
// honoured at the next boundary of a step, sample or batch of proposals.
//
// The library installs no handler (a host process keeps its own signals): there the
// request is never made and the checks cost one relaxed atomic load each. A handler may
// call interrupt_request, which only stores to a lock-free atomic (async-signal-safe).
#include <stdexcept>
#include <string>

// Records that `signal` (SIGINT, SIGTERM) asks the run to stop.
void interrupt_request(int signal);
// The signal of the pending request, 0 when none.
int interrupt_signal();
// Clears a pending request (a process that does several runs, the tests).
void interrupt_clear();

// Thrown at a boundary once a request is pending: the run ends there, its files closed on
// whole lines.
class RunInterrupted : public std::runtime_error {
public:
    explicit RunInterrupted(int signal);
    int signal() const { return signal_; }

private:
    int signal_;
};

// Throws RunInterrupted when a request is pending. O(1).
void interrupt_check_slow();
inline void interrupt_check() {
    if (interrupt_signal() != 0) interrupt_check_slow();
}

// "SIGINT", "SIGTERM", or "signal N".
std::string interrupt_signal_name(int signal);
