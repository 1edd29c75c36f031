// The watch over started programs: when a start has settled, what its failure
// is reported as, and how the event loop is told to come back.

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/posix/child_ends.h"
#include "support/launcher_fixture.h"

using namespace std::chrono_literals;

namespace {

const std::string kFailurePrefix = "Run-time error '5':\n\nInvalid procedure call or argument\n\n";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Waits until each program that wrote one of these records has ended and been
// collected: its end is in, for the watch to see at its next look.
void waitUntilCollected(const std::vector<Record>& ended) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (const Record& record : ended) {
        const pid_t pid = std::stoi(record.at("pid"));
        while (!(::kill(pid, 0) != 0 && errno == ESRCH) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }
}

}  // namespace

class StartWatchTest : public LauncherTest {
protected:
    void justLaunch() {
        while (form->ExitSet.Caption() != "Just launch") click(form->ExitSet);
    }
    std::string failed(const std::string& file, int status) const {
        return (home / file).string() + " ended at once with exit status " + std::to_string(status);
    }
};

// A program is judged by when it ended: one that ended after its deadline has
// started well, even when the loop only looks after a report box was closed.
TEST_F(StartWatchTest, AStartIsJudgedByWhenItEndedNotByWhenTheLoopLooked) {
    struct Case {
        const char* late;                  // how Late.exe ends
        std::chrono::milliseconds grace;   // how long it is watched
        bool reported;                     // whether it counts as a failed start
    };
    const Case cases[] = {
        {"delay_ms=700\nstatus=1\n", 300ms, false},  // after its grace period, while the box is up
        {"delay_ms=100\nstatus=1\n", 1000ms, true},  // within it, while the box is up
    };
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(records)) fs::remove(entry.path());
        addProgram("Late.exe", c.late);
        addProgram("Fails.exe", "status=2\n");
        backend.reports.clear();
        backend.reportStaysUp = 1500ms;
        start();
        form->setStartGracePeriod(c.grace);
        justLaunch();
        // Fails has ended before Late starts: the loop's first look reports it
        // alone, and its box stands past Late's end.
        click(form->Label1(0));
        waitUntilCollected(waitForRecords(1));
        click(form->Label1(1));  // Late
        settleStarts();
        backend.reportStaysUp = 0ms;
        ASSERT_EQ(backend.reports.size(), c.reported ? 2u : 1u) << c.late;
        EXPECT_EQ(backend.reports[0], kFailurePrefix + failed("Fails.exe", 2));
        if (c.reported) {
            EXPECT_EQ(backend.reports[1], kFailurePrefix + failed("Late.exe", 1));
        }
    }
}

// Failures found together come in one report, however many: each on a line,
// the first ten of them, then how many more; none is lost, past any number
// of starts watched at once.
TEST_F(StartWatchTest, FailuresFoundTogetherAreGatheredInOneReport) {
    addProgram("Fails.exe", "status=3\n");
    for (const std::size_t count : {2u, 10u, 11u, 70u}) {
        for (const auto& entry : fs::directory_iterator(records)) fs::remove(entry.path());
        backend.reports.clear();
        start();
        form->setStartGracePeriod(60s);
        justLaunch();
        for (std::size_t i = 0; i < count; ++i) click(form->Label1(0));
        const std::vector<Record> started = waitForRecords(count);
        ASSERT_EQ(started.size(), count);
        waitUntilCollected(started);  // their ends are all in
        settleStarts();
        ASSERT_EQ(backend.reports.size(), 1u) << count;
        ASSERT_EQ(backend.reports[0].rfind(kFailurePrefix, 0), 0u) << backend.reports[0];
        std::vector<std::string> expected(std::min<std::size_t>(count, 10), failed("Fails.exe", 3));
        if (count > 10) expected.push_back("and " + std::to_string(count - 10) + " more");
        EXPECT_EQ(linesOf(backend.reports[0].substr(kFailurePrefix.size())), expected) << count;
        EXPECT_TRUE(backend.shown);
        EXPECT_FALSE(form->ended());
    }
}

// A failure that comes while a report is up is reported once it is closed,
// with the others that came meanwhile.
TEST_F(StartWatchTest, FailuresThatComeWhileAReportIsUpFollowInOneReport) {
    addProgram("Fails Now.exe", "status=4\n");
    addProgram("Fails Soon.exe", "delay_ms=200\nstatus=5\n");
    start();
    form->setStartGracePeriod(60s);
    justLaunch();
    backend.reportStaysUp = 1000ms;
    // Fails Now has ended before the others start: the loop's first look
    // reports it alone, and theirs end while its box is up.
    click(form->Label1(0));
    waitUntilCollected(waitForRecords(1));
    click(form->Label1(1));
    click(form->Label1(1));
    settleStarts();
    ASSERT_EQ(backend.reports.size(), 2u);
    EXPECT_EQ(backend.reports[0], kFailurePrefix + failed("Fails Now.exe", 4));
    EXPECT_EQ(backend.reports[1], kFailurePrefix + failed("Fails Soon.exe", 5) + "\n" + failed("Fails Soon.exe", 5));
}

// Every watch is given back as its start settles: after many starts settled
// one by one, a failure is still seen, and nothing is held.
TEST_F(StartWatchTest, EveryWatchIsGivenBackOnceItsStartHasSettled) {
    addProgram("Good.exe");
    addProgram("Bad.exe", "status=9\n");
    start();
    form->setStartGracePeriod(60s);
    justLaunch();
    for (int i = 0; i < 65; ++i) {
        click(form->Label1(1));
        settleStarts();
    }
    click(form->Label1(0));
    settleStarts();
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_EQ(backend.reports[0], kFailurePrefix + failed("Bad.exe", 9));
    EXPECT_EQ(platform::child_ends::held(), 0u);
}

// The loop is told to come back in a positive time, even when a report box
// stood past the next deadline.
TEST_F(StartWatchTest, TheWaitStaysPositiveWhenAReportOutlastsTheNextDeadline) {
    addProgram("Fails.exe", "status=2\n");
    addProgram("Runs.exe", "delay_ms=1500\n");
    start();
    form->setStartGracePeriod(300ms);
    justLaunch();
    click(form->Label1(1));  // Runs
    click(form->Label1(0));  // Fails
    std::vector<Record> started = waitForRecords(2);
    std::erase_if(started, [](const Record& record) { return record.at("program").ends_with("Runs.exe"); });
    waitUntilCollected(started);  // Fails has ended
    backend.reportStaysUp = 600ms;
    const auto wait = form->watchStarts();
    ASSERT_EQ(backend.reports.size(), 1u);
    ASSERT_TRUE(wait.has_value()) << "Runs is still watched";
    EXPECT_GT(wait->count(), 0);
    backend.reportStaysUp = 0ms;
    EXPECT_FALSE(form->watchStarts().has_value()) << "Runs has stood its grace period";
    EXPECT_EQ(backend.reports.size(), 1u);
}
