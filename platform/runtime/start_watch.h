#pragma once
// The watch over programs just started: the whole rule of what a start that
// fails at once undoes, and of an End that waits for the starts before it. The
// form tells it what happens (a handler runs, a program starts, End) and does
// what it answers on the window.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/runtime_error.h"
#include "platform/runtime/watched_program.h"

namespace platform {

// How long a started program is watched for a failure. A program that cannot
// run (a missing library or DLL, a wrong architecture, no right to run) is
// ended by its loader within milliseconds, by a running Wine within a second;
// a player who chose to end the launcher on launch hardly notices it linger
// hidden this long. A program still running then is taken as started.
inline constexpr std::chrono::milliseconds kStartGracePeriod{2000};

class StartWatch {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Where the watch reads the time: the system's steady clock, which the
    // programs' ends are told on, or a test's own.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual TimePoint now() const = 0;
    };
    static const Clock& steadyClock();

    explicit StartWatch(const Clock& clock = steadyClock()) : clock_(clock) {}

    // Tests shorten the watch; the program keeps kStartGracePeriod.
    void setGracePeriod(std::chrono::milliseconds grace) { grace_ = grace; }

    // A handler begins: the starts made from now on are its own.
    void handlerBegins() { ++handlerRuns_; }
    // A program the running handler started, watched from now.
    void watch(std::unique_ptr<WatchedProgram> program);
    // The running handler ended with End. True when the launcher ends now;
    // false when End waits, with the window hidden, until every watched start
    // has stood its grace period. Should one that this handler made fail, its
    // End is withdrawn.
    bool endAsked();
    // An End waits, with the window hidden, for the starts before it.
    bool endWaiting() const { return endWaiting_; }

    // What the settled starts ask of the window.
    struct Settled {
        // Every failure found, in one report.
        std::optional<RuntimeError> report;
        // An End that waited was withdrawn: the hidden window is shown again.
        bool showWindow = false;
        // A failure is reported with no End waiting: a minimised window comes back.
        bool restoreWindow = false;
        // End waited, and the last start has settled: the launcher ends.
        bool endNow = false;
    };
    // Settles every start whose end is known or whose grace period has passed
    // by now. A start is judged by when it ended, not by when it is looked
    // at: one that ended after its deadline started well, however late the
    // loop looks (a report box may have been up meanwhile).
    Settled settle();

    // How long the loop may wait before it next settles; nothing when no
    // start is watched. Never less than 1 ms, even when a deadline has passed
    // meanwhile, so a loop that waits on it never spins.
    std::optional<std::chrono::milliseconds> untilNextLook() const { return untilNextLook(clock_.now()); }
    // The same as of `now`, for a caller that reads the time once for all its
    // deadlines.
    std::optional<std::chrono::milliseconds> untilNextLook(TimePoint now) const;
    // What the loop can wait on to learn of a watched program's end at once,
    // where the system has such handles (none on POSIX).
    std::vector<std::uintptr_t> waitHandles() const;

private:
    struct Start {
        std::unique_ptr<WatchedProgram> program;
        TimePoint deadline;
        std::uint64_t handler;    // the handler run that made it
        bool endFollows = false;  // that handler ended with End
    };

    const Clock& clock_;
    std::vector<Start> starts_;
    std::chrono::milliseconds grace_ = kStartGracePeriod;
    std::uint64_t handlerRuns_ = 0;
    bool endWaiting_ = false;
};

}  // namespace platform
