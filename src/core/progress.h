#pragma once
// One updating progress line for a person watching a long run on a terminal.
//
// The line names the phase (and subphase), the steps done of the steps to do, the
// proposals per second and the time left; it is first drawn a quarter second into a phase,
// rewritten in place with a carriage return at most four times a second and cleared when
// the phase ends. A ProgressLine without a
// stream does nothing, so code that reports progress need not ask whether anyone watches;
// the command-line program gives it standard error only when that is a terminal.
//
// update() is meant to be called once per step or iteration (never per proposal): when
// fewer than 250 ms have passed since the line was last drawn it reads the clock and
// returns, allocating nothing.
//
// Within a task of several runs or phases the line also names the run ("run 2 of 5") and
// the time left of the whole task: the proposals the task has left at most, at the speed
// of the current phase.
#include <chrono>
#include <cstdio>
#include <string>

class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out = nullptr) : out_(out) {}

    bool active() const { return out_ != nullptr; }

    // The task around the phases that follow: run `run` of `runs` (0 for a task of one run,
    // which the line then does not name) with at most `proposalsLeft` proposals left in the
    // task from here, this run's and those of the runs after it (0: unknown, not shown).
    void task(int run, int runs, double proposalsLeft);

    // A new phase: its name ("phase 2"), its subphase (-1 for none), the number of steps it
    // will do (an upper bound where the phase may end early), what a step is called
    // ("steps", "proposals") and the proposals one step makes.
    void start(const char* phase, int subphase, double steps, const char* unit, double proposalsPerStep);
    // `done` steps of the phase are done.
    void update(double done) {
        if (out_ == nullptr) return;
        done_ = done;
        const Clock::time_point now = Clock::now();
        if (now - drawn_ < std::chrono::milliseconds(250)) return;
        draw(done, now);
    }
    // Removes the line from the terminal; a phase calls it when it ends.
    void clear();

    // True when `stream` is a terminal. A run whose own console lines come in the middle of
    // its sampling (the sample points of a goodness-of-fit run) shows no progress line
    // while they go to a terminal, where the two would overwrite each other.
    static bool is_terminal(std::FILE* stream);

    // The text of the line (without the carriage return): what draw() prints.
    static std::string text(const char* phase, int subphase, double done, double steps, const char* unit,
                            double proposalsPerSecond, double secondsLeft);
    // The same within a task: "run R of N, " first when runs is above 0, and ", task T left"
    // last when taskSecondsLeft is not below 0.
    static std::string text(int run, int runs, const char* phase, int subphase, double done, double steps,
                            const char* unit, double proposalsPerSecond, double secondsLeft, double taskSecondsLeft);

private:
    using Clock = std::chrono::steady_clock;
    void draw(double done, Clock::time_point now);

    std::FILE* out_;
    const char* phase_ = "";
    int subphase_ = -1;
    double steps_ = 0.0;
    const char* unit_ = "steps";
    double proposalsPerStep_ = 1.0;
    Clock::time_point started_{};
    Clock::time_point drawn_{};
    std::size_t shown_ = 0;  // length of the line on the terminal, 0 when none is shown
    double done_ = 0.0;      // steps of the current phase done, as last reported
    int run_ = 0;
    int runs_ = 0;
    double taskLeft_ = 0.0;     // proposals the task had left at most when task() was called
    double taskDone_ = 0.0;     // proposals of the phases since then that have ended
};
