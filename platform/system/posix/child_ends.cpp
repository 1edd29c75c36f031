#include "platform/system/posix/child_ends.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::child_ends {

namespace {

// A watch is one slot: a watched child's pid in the upper half of a word and,
// once the child has ended, the ended mark and its wait status in the lower;
// one atomic word, so the signal handler (which may run on any thread) never
// tears it. The time of the end is written before the mark. Slots come in
// blocks that are only ever added, by the thread that starts programs, and
// never freed, so the handler can walk them while one is added.
constexpr std::size_t kSlotsPerBlock = 64;
constexpr std::uint64_t kEndedMark = 0x80000000u;

struct Slot {
    std::atomic<std::uint64_t> word{0};
    std::atomic<std::int64_t> endedAtNs{0};
};
struct Block {
    Slot slots[kSlotsPerBlock];
    std::atomic<Block*> next{nullptr};
};
Block firstBlock;
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the signal handler needs a lock-free word");
static_assert(std::atomic<Block*>::is_always_lock_free, "the signal handler needs a lock-free pointer");

// Made readable once a watched child's end is kept, so that a loop waiting on it
// wakes; writing it is safe in a signal handler. -1 until the collecting starts.
std::atomic<int> endsKept{-1};

// Children being started right now, whose watch may not be there yet.
std::atomic<int> starting{0};

std::uint64_t watchedPid(pid_t pid) { return static_cast<std::uint64_t>(pid) << 32; }

Slot* slotOf(pid_t pid) {
    for (Block* block = &firstBlock; block != nullptr; block = block->next.load()) {
        for (Slot& slot : block->slots) {
            if (slot.word.load() == watchedPid(pid)) return &slot;
        }
    }
    return nullptr;
}

// The steady clock's time, as clock_gettime gives it (safe in a signal handler).
std::int64_t nowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Each ended child is looked at before it is collected: one that has no watch
// yet while a child is being started may be that child, and is left for the
// start to collect once its watch is there.
void collectEnded() {
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return;
        const pid_t pid = info.si_pid;
        if (slotOf(pid) == nullptr && starting.load() > 0) return;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) continue;  // collected meanwhile by another thread
        // Looked for again: its watch may have come since.
        if (Slot* slot = slotOf(pid)) {
            slot->endedAtNs.store(nowNs());
            std::uint64_t expected = watchedPid(pid);
            if (slot->word.compare_exchange_strong(expected,
                                                   expected | kEndedMark | (static_cast<std::uint64_t>(status) & 0xFFFFu))) {
                if (const int kept = endsKept.load(); kept >= 0) {
                    const std::uint64_t one = 1;
                    [[maybe_unused]] const ssize_t written = ::write(kept, &one, sizeof one);
                }
            }
        }
    }
}

extern "C" void childEnded(int) {
    const int savedErrno = errno;
    collectEnded();
    errno = savedErrno;
}

Slot& slotAt(std::uintptr_t watch) { return *reinterpret_cast<Slot*>(watch); }

}  // namespace

void collectAsTheyEnd() {
    static const bool installed = [] {
        endsKept.store(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        struct sigaction action{};
        action.sa_handler = childEnded;
        action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGCHLD, &action, nullptr);
        return true;
    }();
    (void)installed;
}

int endsDescriptor() { return endsKept.load(); }

void endsSeen() {
    const int kept = endsKept.load();
    if (kept < 0) return;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(kept, &count, sizeof count);
}

StartHold::StartHold() { starting.fetch_add(1); }

StartHold::~StartHold() {
    starting.fetch_sub(1);
    // What ended while the hold stood: its SIGCHLD found it held, and may not come again.
    collectEnded();
}

std::uintptr_t watch(pid_t pid) {
    Block* last = &firstBlock;
    for (Block* block = &firstBlock; block != nullptr; block = block->next.load()) {
        for (Slot& slot : block->slots) {
            std::uint64_t expected = 0;
            if (slot.word.compare_exchange_strong(expected, watchedPid(pid))) return reinterpret_cast<std::uintptr_t>(&slot);
        }
        last = block;
    }
    auto* added = new Block;
    added->slots[0].word.store(watchedPid(pid));
    last->next.store(added);
    return reinterpret_cast<std::uintptr_t>(&added->slots[0]);
}

std::optional<End> ended(std::uintptr_t watch) {
    const std::uint64_t word = slotAt(watch).word.load();
    if ((word & kEndedMark) == 0) return std::nullopt;
    const std::chrono::steady_clock::time_point at{std::chrono::nanoseconds(slotAt(watch).endedAtNs.load())};
    return End{static_cast<int>(word & 0xFFFFu), at};
}

void release(std::uintptr_t watch) { slotAt(watch).word.store(0); }

std::size_t held() {
    std::size_t count = 0;
    for (Block* block = &firstBlock; block != nullptr; block = block->next.load()) {
        for (const Slot& slot : block->slots) count += slot.word.load() != 0 ? 1u : 0u;
    }
    return count;
}

}  // namespace platform::child_ends
