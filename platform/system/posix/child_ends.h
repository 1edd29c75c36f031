#pragma once
// Every child of the launcher is collected as it ends, so that none lingers
// as a zombie however long the launcher runs, and the end of one still watched
// is kept for it: its wait status and when it ended. SIGCHLD may be taken by
// any thread, ours or a library's, blocked or not; no end is lost either way.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::child_ends {

// Collects from now on; done once, before the first child is started.
void collectAsTheyEnd();

// A descriptor that is readable once a watched child's end has been kept,
// until endsSeen: a loop waits on it instead of looking again and again. -1
// before collectAsTheyEnd, or where the system could not make one.
int endsDescriptor();
// Makes the descriptor unreadable again, before the ends are looked at.
void endsSeen();

// Held while a child is started and given its watch: an end that comes
// meanwhile, on whatever thread, waits until the watch is there, and is
// collected as the hold goes.
class StartHold {
public:
    StartHold();
    ~StartHold();
    StartHold(const StartHold&) = delete;
    StartHold& operator=(const StartHold&) = delete;
};

// A watch on a child just started; never 0. There is no limit on how many.
std::uintptr_t watch(pid_t pid);

struct End {
    int status;  // as waitpid gives it
    std::chrono::steady_clock::time_point at;
};
// The watched child's end, once it has come.
std::optional<End> ended(std::uintptr_t watch);

// The watch is given up: the child's end, whenever it comes, is collected and
// forgotten.
void release(std::uintptr_t watch);

// How many watches are held, for tests.
std::size_t held();

}  // namespace platform::child_ends
