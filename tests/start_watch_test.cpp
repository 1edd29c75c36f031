// The watch over started programs on a clock of the test's own, with programs
// that end when the test says: when a start has settled, what its failure is
// reported as, what an End waiting for it comes to, and how the event loop is
// told to come back. The system's side of it, real children and their ends,
// is child_ends_test.cpp's.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/runtime_error.h"
#include "platform/runtime/start_watch.h"

using namespace std::chrono_literals;
using platform::RuntimeError;
using platform::StartWatch;

namespace {

class FakeClock final : public StartWatch::Clock {
public:
    StartWatch::TimePoint now() const override { return start_ + elapsed; }
    StartWatch::TimePoint at(std::chrono::microseconds after) const { return start_ + after; }

    std::chrono::microseconds elapsed{0};

private:
    // Well away from the clock's zero, as a steady clock's times are.
    StartWatch::TimePoint start_ = StartWatch::TimePoint{} + 1000h;
};

// A program that ends, well or with a failure, when the test said it would:
// the watch learns of it only when it looks, as it does of a real one.
class FakeProgram final : public platform::WatchedProgram {
public:
    FakeProgram(const FakeClock& clock, std::optional<std::chrono::milliseconds> endsAt, std::optional<RuntimeError> failure,
                std::uintptr_t handle = 0)
        : clock_(clock), endsAt_(endsAt), failure_(std::move(failure)), handle_(handle) {}

    bool ended() override { return endsAt_ && clock_.now() >= clock_.at(*endsAt_); }
    const std::optional<RuntimeError>& failure() const override { return failure_; }
    StartWatch::TimePoint endedAt() const override { return clock_.at(endsAt_.value_or(0ms)); }
    std::uintptr_t waitHandle() const override { return handle_; }

private:
    const FakeClock& clock_;
    std::optional<std::chrono::milliseconds> endsAt_;
    std::optional<RuntimeError> failure_;
    std::uintptr_t handle_;
};

RuntimeError failedStart(const std::string& file) { return platform::errors::invalidProcedureCall(file + " ended at once"); }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class StartWatchTest : public ::testing::Test {
protected:
    // A start made by the handler running now, ending at `endsAt` (never when
    // nothing), with `failure` when one is given.
    void start(std::optional<std::chrono::milliseconds> endsAt, std::optional<RuntimeError> failure = std::nullopt,
               std::uintptr_t handle = 0) {
        watch.watch(std::make_unique<FakeProgram>(clock, endsAt, std::move(failure), handle));
    }
    StartWatch::Settled lookAt(std::chrono::milliseconds when) {
        clock.elapsed = when;
        return watch.settle();
    }

    FakeClock clock;
    StartWatch watch{clock};
};

}  // namespace

// A start is judged by when it ended, not by when the loop looked: a report
// box may have stood meanwhile, however long. One that ended by its deadline
// failed to start; one that ended after it started well; one still running at
// its deadline started well too.
TEST_F(StartWatchTest, AStartIsJudgedByWhenItEndedNotByWhenTheLoopLooked) {
    struct Case {
        const char* what;
        std::optional<std::chrono::milliseconds> endsAt;  // nothing: still running
        bool fails;
        std::chrono::milliseconds looked;
        bool settled, reported;
    };
    const Case cases[] = {
        {"failed within its 300 ms, looked at long after", 100ms, true, 1000ms, true, true},
        {"failed right at its deadline", 300ms, true, 5000ms, true, true},
        {"failed after its deadline, looked at long after", 700ms, true, 1000ms, true, false},
        {"failed just after its deadline", 301ms, true, 301ms, true, false},
        {"ended well at once", 50ms, false, 50ms, true, false},
        {"still running just before its deadline", std::nullopt, false, 299ms, false, false},
        {"still running at its deadline", std::nullopt, false, 300ms, true, false},
        {"failed, not yet ended when looked at", 200ms, true, 150ms, false, false},
    };
    for (const Case& c : cases) {
        StartWatch fresh{clock};
        clock.elapsed = 0ms;
        fresh.setGracePeriod(300ms);
        fresh.handlerBegins();
        fresh.watch(std::make_unique<FakeProgram>(clock, c.endsAt, c.fails ? std::optional(failedStart("Late.exe")) : std::nullopt));
        clock.elapsed = c.looked;
        const StartWatch::Settled settled = fresh.settle();
        EXPECT_EQ(settled.report.has_value(), c.reported) << c.what;
        if (settled.report) {
            EXPECT_EQ(settled.report->detail(), "Late.exe ended at once") << c.what;
        }
        EXPECT_EQ(settled.restoreWindow, c.reported) << c.what;
        EXPECT_FALSE(settled.showWindow) << c.what;
        EXPECT_FALSE(settled.endNow) << c.what;
        EXPECT_EQ(fresh.untilNextLook().has_value(), !c.settled) << c.what;
    }
}

// Failures found together come in one report, however many: each on a line,
// the first ten of them, then how many more; none is lost, past any number
// of starts watched at once.
TEST_F(StartWatchTest, FailuresFoundTogetherAreGatheredInOneReport) {
    for (const std::size_t count : {1u, 2u, 10u, 11u, 70u}) {
        StartWatch fresh{clock};
        clock.elapsed = 0ms;
        fresh.handlerBegins();
        for (std::size_t i = 0; i < count; ++i)
            fresh.watch(std::make_unique<FakeProgram>(clock, 10ms, failedStart("Fails" + std::to_string(i) + ".exe")));
        clock.elapsed = 20ms;
        const StartWatch::Settled settled = fresh.settle();
        ASSERT_TRUE(settled.report.has_value()) << count;
        EXPECT_EQ(settled.report->number(), 5) << count;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < std::min<std::size_t>(count, 10); ++i)
            expected.push_back("Fails" + std::to_string(i) + ".exe ended at once");
        if (count > 10) expected.push_back("and " + std::to_string(count - 10) + " more");
        EXPECT_EQ(linesOf(settled.report->detail()), expected) << count;
        EXPECT_FALSE(fresh.untilNextLook().has_value()) << count;
        EXPECT_FALSE(fresh.settle().report.has_value()) << count << ": each failure is reported once";
    }
}

// A failure that comes while a report is up is reported at the next look,
// once the box is closed, with the others that came meanwhile.
TEST_F(StartWatchTest, FailuresThatComeWhileAReportIsUpFollowInOneReport) {
    watch.setGracePeriod(60s);
    watch.handlerBegins();
    start(0ms, failedStart("Fails Now.exe"));
    watch.handlerBegins();
    start(200ms, failedStart("Fails Soon.exe"));
    watch.handlerBegins();
    start(200ms, failedStart("Fails Soon.exe"));
    const StartWatch::Settled first = lookAt(0ms);
    ASSERT_TRUE(first.report.has_value());
    EXPECT_EQ(first.report->detail(), "Fails Now.exe ended at once");
    // The box stands for a second.
    const StartWatch::Settled next = lookAt(1000ms);
    ASSERT_TRUE(next.report.has_value());
    EXPECT_EQ(next.report->detail(), "Fails Soon.exe ended at once\nFails Soon.exe ended at once");
    EXPECT_FALSE(watch.untilNextLook().has_value());
}

// End waits, with the window hidden, for the starts before it: the launcher
// ends once the last has stood its grace period, unless one that the ending
// handler made fails, which withdraws the End. A failure of an earlier
// handler's start is reported without withdrawing it.
TEST_F(StartWatchTest, EndWaitsForTheStartsBeforeItAndIsWithdrawnOnlyByItsOwnHandlersFailure) {
    struct Case {
        const char* what;
        std::optional<std::chrono::milliseconds> earlierEnds, ownEnds;  // the earlier handler's start, the ending one's
        bool earlierFails, ownFails;
        bool endNowAtTheLast, showWindow;
    };
    const Case cases[] = {
        {"both stand their grace period", std::nullopt, std::nullopt, false, false, true, false},
        {"its own start fails", std::nullopt, 100ms, false, true, false, true},
        {"the earlier start fails", 100ms, std::nullopt, true, false, true, false},
        {"both end well at once", 10ms, 10ms, false, false, true, false},
    };
    for (const Case& c : cases) {
        StartWatch fresh{clock};
        clock.elapsed = 0ms;
        fresh.setGracePeriod(300ms);
        fresh.handlerBegins();
        fresh.watch(std::make_unique<FakeProgram>(clock, c.earlierEnds, c.earlierFails ? std::optional(failedStart("Earlier.exe")) : std::nullopt));
        fresh.handlerBegins();
        fresh.watch(std::make_unique<FakeProgram>(clock, c.ownEnds, c.ownFails ? std::optional(failedStart("Own.exe")) : std::nullopt));
        EXPECT_FALSE(fresh.endAsked()) << c.what;
        EXPECT_TRUE(fresh.endWaiting()) << c.what;

        clock.elapsed = 200ms;
        const StartWatch::Settled during = fresh.settle();
        EXPECT_EQ(during.showWindow, c.showWindow) << c.what;
        EXPECT_EQ(during.report.has_value(), c.earlierFails || c.ownFails) << c.what;
        // The window comes back from minimised only where no End waits hidden.
        EXPECT_EQ(during.restoreWindow, c.ownFails) << c.what;
        const bool allSettled = c.earlierEnds && c.ownEnds;
        EXPECT_EQ(during.endNow, allSettled && c.endNowAtTheLast) << c.what;

        clock.elapsed = 300ms;
        const StartWatch::Settled last = fresh.settle();
        EXPECT_EQ(during.endNow || last.endNow, c.endNowAtTheLast) << c.what;
        EXPECT_FALSE(fresh.endWaiting()) << c.what;
        EXPECT_FALSE(fresh.untilNextLook().has_value()) << c.what;
    }
}

// End with nothing watched ends at once.
TEST_F(StartWatchTest, EndWithNothingWatchedEndsAtOnce) {
    watch.handlerBegins();
    EXPECT_TRUE(watch.endAsked());
    EXPECT_FALSE(watch.endWaiting());
    start(10ms);
    watch.handlerBegins();
    EXPECT_FALSE(watch.endAsked());
    EXPECT_TRUE(lookAt(10ms).endNow);
}

// The loop is told to come back at the earliest deadline, rounded up to a
// whole millisecond, and in a positive time even when a report box stood past
// it; told nothing while no start is watched.
TEST_F(StartWatchTest, TheLoopIsToldToComeBackAtTheNextDeadlineAndNeverInNoTime) {
    EXPECT_FALSE(watch.untilNextLook().has_value());
    watch.setGracePeriod(300ms);
    watch.handlerBegins();
    start(std::nullopt);
    EXPECT_EQ(watch.untilNextLook(), 300ms);
    clock.elapsed = 100ms;
    watch.setGracePeriod(100ms);
    start(std::nullopt);
    EXPECT_EQ(watch.untilNextLook(), 100ms) << "the later start's deadline comes first";
    clock.elapsed = 150ms + 300us;
    EXPECT_EQ(watch.untilNextLook(), 50ms) << "rounded up, never early";
    clock.elapsed = 250ms;
    EXPECT_EQ(watch.untilNextLook(), 1ms) << "a deadline passed while a report was up";
    EXPECT_FALSE(watch.settle().report.has_value());
    EXPECT_EQ(watch.untilNextLook(), 50ms);
    EXPECT_EQ(watch.untilNextLook(clock.at(280ms)), 20ms) << "as of a time the caller read";
    clock.elapsed = 300ms;
    watch.settle();
    EXPECT_FALSE(watch.untilNextLook().has_value());
}

// The handles the loop can wait on are those of the starts still watched.
TEST_F(StartWatchTest, TheLoopWaitsOnTheHandlesOfTheStartsStillWatched) {
    watch.setGracePeriod(300ms);
    watch.handlerBegins();
    start(std::nullopt, std::nullopt, 7);
    start(100ms, std::nullopt, 9);
    start(std::nullopt);  // a system with no handle to wait on
    EXPECT_EQ(watch.waitHandles(), (std::vector<std::uintptr_t>{7, 9}));
    lookAt(100ms);
    EXPECT_EQ(watch.waitHandles(), (std::vector<std::uintptr_t>{7}));
}

// Errors gathered in one report carry the number and message of the first.
TEST(GatheredErrors, CarryTheFirstFailuresNumberAndMessage) {
    const std::vector<RuntimeError> errors = {platform::errors::fileNotFound("a"), platform::errors::invalidProcedureCall("b"),
                                              platform::errors::pathNotFound("c")};
    const RuntimeError one = platform::gathered(errors);
    EXPECT_EQ(one.number(), 53);
    EXPECT_EQ(one.message(), platform::errors::fileNotFound().message());
    EXPECT_EQ(one.detail(), "a\nb\nc");
    const RuntimeError alone = platform::gathered({platform::errors::pathNotFound("c")});
    EXPECT_EQ(alone.number(), 76);
    EXPECT_EQ(alone.detail(), "c");
}
