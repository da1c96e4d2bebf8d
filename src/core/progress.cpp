/*
 * Keeps one terminal line current while a phase runs. start() opens a phase and its clock, the
 * header's update() calls draw() at most four times a second, and draw() turns the steps done
 * since start() into a speed and times left. The drawn length is kept so that the next draw or
 * clear() can blank it. Call task() before the first start() of its phases: start() adds the phase
 * just ended to the task's tally.
 */
#include "core/progress.h"

#include <algorithm>
#include <cmath>

#ifdef _WIN32
#include <io.h>
#define QUELT_ISATTY _isatty
#define QUELT_FILENO _fileno
#else
#include <unistd.h>
#define QUELT_ISATTY isatty
#define QUELT_FILENO fileno
#endif

#include "core/console.h"

namespace {

// "1:02:03", "4:05" or "17s".
std::string duration_text(double seconds) {
    // draw() passes -1 while it has no speed to divide by, which shows as "? left".
    if (!std::isfinite(seconds) || seconds < 0.0) return "?";
    // Rounding comes before the unit is chosen, so 59.6 s shows as "1:00", not "60s".
    const long long s = std::llround(seconds);
    if (s < 60) return strprintf("%llds", s);
    if (s < 3600) return strprintf("%lld:%02lld", s / 60, s % 60);
    return strprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

}  // namespace

std::string ProgressLine::text(const char* phase, int subphase, double done, double steps, const char* unit,
                               double proposalsPerSecond, double secondsLeft) {
    return text(0, 0, phase, subphase, done, steps, unit, proposalsPerSecond, secondsLeft, -1.0);
}

std::string ProgressLine::text(int run, int runs, const char* phase, int subphase, double done, double steps,
                               const char* unit, double proposalsPerSecond, double secondsLeft,
                               double taskSecondsLeft) {
    std::string line = runs > 0 ? strprintf("run %d of %d, %s", run, runs, phase) : std::string(phase);
    if (subphase >= 0) line += strprintf(", subphase %d", subphase);
    line += strprintf(": %.0f of %.0f %s", done, steps, unit);
    if (proposalsPerSecond > 0.0 && std::isfinite(proposalsPerSecond)) {
        line += strprintf(", %.3g proposals/s", proposalsPerSecond);
    }
    line += ", " + duration_text(secondsLeft) + " left";
    if (taskSecondsLeft >= 0.0) line += ", task at most " + duration_text(taskSecondsLeft) + " left";
    return line;
}

bool ProgressLine::is_terminal(std::FILE* stream) {
    return stream != nullptr && QUELT_ISATTY(QUELT_FILENO(stream)) == 1;
}

void ProgressLine::task(int run, int runs, double proposalsLeft) {
    run_ = run;
    runs_ = runs;
    taskLeft_ = proposalsLeft;
    taskDone_ = 0.0;
    // Zeroed so that the next start() does not charge the previous phase to the new task.
    done_ = 0.0;
    steps_ = 0.0;
}

void ProgressLine::start(const char* phase, int subphase, double steps, const char* unit,
                         double proposalsPerStep) {
    if (out_ == nullptr) return;
    // The phase before this one has ended: its proposals count as done for the task.
    taskDone_ += done_ * proposalsPerStep_;
    done_ = 0.0;
    phase_ = phase;
    subphase_ = subphase;
    steps_ = steps;
    unit_ = unit;
    // Replaced only after the tally above, which needs the ended phase's value.
    proposalsPerStep_ = proposalsPerStep;
    // A phase that ends within its first quarter second never shows.
    started_ = Clock::now();
    drawn_ = started_;
}

void ProgressLine::draw(double done, Clock::time_point now) {
    drawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - started_).count();
    const double perSecond = elapsed > 0.0 ? done / elapsed : 0.0;
    // 250 of 1000 steps in 5 s make 50 steps/s, so 750 / 50 = 15 s are left.
    const double left = perSecond > 0.0 ? (steps_ - done) / perSecond : -1.0;
    const double proposalsPerSecond = perSecond * proposalsPerStep_;
    double taskLeft = -1.0;
    if (taskLeft_ > 0.0 && proposalsPerSecond > 0.0) {
        // Held at 0 once the bound is used up. With 20000 proposals left at task(), no ended phase
        // and 10 per step, the same example gives (20000 - 2500) / 500 = 35 s.
        taskLeft = std::max(0.0, taskLeft_ - taskDone_ - done * proposalsPerStep_) / proposalsPerSecond;
    }
    std::string line = text(run_, runs_, phase_, subphase_, done, steps_, unit_, proposalsPerSecond, left, taskLeft);
    const std::size_t length = line.size();
    // Spaces cover the tail of a longer previous line, since a carriage return erases nothing.
    if (length < shown_) line.append(shown_ - length, ' ');
    std::fputc('\r', out_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
    shown_ = length;
}

void ProgressLine::clear() {
    if (out_ == nullptr || shown_ == 0) return;
    std::fputc('\r', out_);
    for (std::size_t i = 0; i < shown_; ++i) std::fputc(' ', out_);
    std::fputc('\r', out_);
    std::fflush(out_);
    shown_ = 0;
}
