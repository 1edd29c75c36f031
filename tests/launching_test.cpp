// Launching real programs from their labels, and the launch routine that decides
// what the launcher does next.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <thread>

#include "support/launcher_fixture.h"

// Puts recording programs into the home directory, clicks their labels and judges the launcher by
// three things: the records the programs write, the state of the fake backend, and the form's own
// ended(). A start is not settled by the click: the program is watched for a grace period, and its
// outcome can still take the routine back. Most checks of the final state therefore come after
// settleStarts(). The form, the backend and the record directory are shared by the passes of a
// loop, so each loop clears what the pass before it left.
class LaunchingTest : public LauncherTest {
protected:
    // Goes through the label's own click handler, so start() must have run. The caption has to be
    // one of the three in the cycle, as any other would keep the loop clicking for ever.
    void setRoutine(const std::string& caption) {
        while (form->ExitSet.Caption() != caption) click(form->ExitSet);
    }
};

TEST_F(LaunchingTest, RoutineCyclesOneStepPerClickAndStartsAtMinimise) {
    start();
    EXPECT_EQ(form->ExitSet.Caption(), "Minimise on launch");
    // Three clicks make a full round; the fourth shows that the cycle goes on from there.
    const std::vector<std::string> expected{"Just launch", "Exit on launch", "Minimise on launch", "Just launch"};
    for (const auto& caption : expected) {
        click(form->ExitSet);
        EXPECT_EQ(form->ExitSet.Caption(), caption);
    }
    // An unknown caption is left alone.
    form->ExitSet.setCaption("Something else");
    click(form->ExitSet);
    EXPECT_EQ(form->ExitSet.Caption(), "Something else");
}

TEST_F(LaunchingTest, ExitSetBoxFollowsItsCaption) {
    start();
    const float before = form->ExitSet.Width();
    click(form->ExitSet);  // "Just launch" is shorter
    EXPECT_LT(form->ExitSet.Width(), before);
    // The corner stays where it was, so a shorter caption draws in the right edge only.
    EXPECT_EQ(form->ExitSet.Left(), 8760.0f);
    EXPECT_EQ(form->ExitSet.Top(), 180.0f);
}

TEST_F(LaunchingTest, EachRoutineAppliesAfterTheProgramStarted) {
    struct Case {
        const char* routine;
        bool minimised;
        bool ended;
    };
    const Case cases[] = {
        {"Minimise on launch", true, false},
        {"Just launch", false, false},
        {"Exit on launch", false, true},
    };
    addProgram("Game.exe");
    for (const Case& c : cases) {
        // The backend and the records outlive the pass. An old record would satisfy
        // waitForRecords(1) before the new program had written its own.
        backend.minimised = false;
        for (const auto& entry : fs::directory_iterator(records)) fs::remove(entry.path());
        start();
        setRoutine(c.routine);
        click(form->Label1(0));
        const auto started = waitForRecords(1);
        // Under "Exit on launch" the form ends only once the start is settled, so ended() must not
        // be read before this.
        settleStarts();
        ASSERT_EQ(started.size(), 1u) << c.routine;
        EXPECT_EQ(fs::path(started[0].at("program")), home / "Game.exe");
        EXPECT_EQ(backend.minimised, c.minimised) << c.routine;
        EXPECT_EQ(form->ended(), c.ended) << c.routine;
        EXPECT_EQ(form->ExitSet.Caption(), c.routine);
        EXPECT_TRUE(backend.reports.empty());
    }
}

TEST_F(LaunchingTest, JustLaunchStartsAnotherCopyOnEveryClick) {
    addProgram("Game.exe");
    start();
    setRoutine("Just launch");
    click(form->Label1(0));
    click(form->Label1(0));
    EXPECT_EQ(waitForRecords(2).size(), 2u);
}

TEST_F(LaunchingTest, StartsTheProgramAsItsOwnCleanProcessInTheHomeDirectory) {
    addProgram("Game.exe");
    start();
    setRoutine("Just launch");
    // A descriptor and a signal setting of the launcher's own must not reach the program.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    ::signal(SIGUSR1, SIG_IGN);
    // Ignored signals and the blocked mask both survive an exec, as does a descriptor opened
    // without O_CLOEXEC. The program gets a clean state only if the launcher resets all three for
    // it.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    ::sigprocmask(SIG_BLOCK, &blocked, nullptr);

    // All three settings must be in force at the click. They are undone before the first assertion
    // that can leave the test, so that later tests do not inherit them.
    click(form->Label1(0));
    const auto started = waitForRecords(1);
    ::close(leaked);
    ::signal(SIGUSR1, SIG_DFL);
    ::sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    ASSERT_EQ(started.size(), 1u);
    const Record& r = started[0];
    EXPECT_EQ(fs::path(r.at("cwd")), home);
    EXPECT_EQ(r.at("argc"), "1");
    EXPECT_EQ(r.at("fds"), "");
    // glibc leaves its two internal signals (32 and 33) ignored in every program it
    // starts; the program's own C library takes them over. Nothing else may be.
    EXPECT_EQ(std::stoull(r.at("sigign"), nullptr, 16) & ~0x180000000ULL, 0u) << r.at("sigign");
    // In these masks signal n is bit n - 1. A SIGUSR2 left blocked (12 on x86 Linux) would show as
    // 800, and 0x180000000 above is bits 31 and 32, signals 32 and 33.
    EXPECT_EQ(r.at("sigblk"), "\t0000000000000000");
    // A session leader is in a process group of its own, so a Ctrl+C in the launcher's terminal
    // does not reach the program.
    EXPECT_EQ(r.at("session_leader"), "1");

    // Once it has ended, nothing of it is left behind.
    const std::string proc = "/proc/" + r.at("pid");
    // A process that has ended keeps its /proc entry until its parent collects it. 500 waits of 10
    // ms give the launcher about 5 seconds to do so.
    for (int i = 0; i < 500 && fs::exists(proc); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(proc)) << "left as a zombie";
}

TEST_F(LaunchingTest, NamesAreNeverParsedWhateverTheyHold) {
    // Blanks, quotes, command substitutions, wildcards, a leading dash and a line feed would each
    // change meaning if a shell or an option parser saw the name.
    const std::vector<std::string> names{
        "two words", "quote\"s 'and' more", "semi;colon", "and&amp", "$(touch pwned)", "`touch pwned`",
        "pipe|cat", "-leading dash", "ünïcødé ゲーム", "star*?", "new\nline"};
    for (const auto& name : names) addProgram(name + ".exe");
    start();
    setRoutine("Just launch");
    ASSERT_EQ(form->List1.ListCount(), static_cast<platform::Integer>(names.size()));
    for (platform::Integer i = 0; i < form->List1.ListCount(); ++i) click(form->Label1(i));
    const auto started = waitForRecords(names.size());
    ASSERT_EQ(started.size(), names.size());
    std::set<fs::path> programs;
    for (const auto& r : started) {
        // A name split at its blanks would show here: "two words" would arrive as more than one
        // argument.
        EXPECT_EQ(r.at("argc"), "1");
        programs.insert(fs::path(r.at("program")));
    }
    // "new\nline" is recorded over two lines; every other path must be exactly a listed file.
    for (const auto& name : names) {
        if (name.find('\n') == std::string::npos) {
            EXPECT_TRUE(programs.contains(home / (name + ".exe"))) << name;
        }
    }
    // Either touch command, had it been run, would have left a file of this name.
    EXPECT_FALSE(exists("pwned"));
    EXPECT_TRUE(backend.reports.empty());
}

// Only the upper-case name exists on disk, so where letter case counts the start has to use the
// name as it was found.
TEST_F(LaunchingTest, UpperCaseProgramFileStartsThroughItsLowerCaseExtension) {
    addProgram("GAME.EXE");
    start();
    EXPECT_EQ(form->Label1(0).Caption(), "GAME");
    click(form->Label1(0));
    const auto started = waitForRecords(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(fs::path(started[0].at("program")), home / "GAME.EXE");
}

TEST_F(LaunchingTest, EachLabelStartsTheFileItWasMadeFromWhereLetterCaseTellsFilesApart) {
    addProgram("x.EXE");
    addProgram("x.exe");
    addProgram("y.Exe");
    start();
    setRoutine("Just launch");
    ASSERT_EQ(programLabelCaptions(), (std::vector<std::string>{"x", "x", "y"}));
    // Records come in no fixed order, so they are compared as a multiset. It also tells x.exe
    // started twice from both x files started once, which the equal captions could hide.
    std::multiset<fs::path> expected{home / "x.EXE", home / "x.exe", home / "y.Exe"};
    for (platform::Integer i = 0; i < 3; ++i) click(form->Label1(i));
    std::multiset<fs::path> started;
    for (const Record& r : waitForRecords(3)) started.insert(fs::path(r.at("program")));
    EXPECT_EQ(started, expected);
    EXPECT_TRUE(backend.reports.empty());
}

// The launcher's own file is left out of the labels, so a label's place is not
// its file's place in the list: "Über" sorts after "~", and must start its own
// file, not the one at its label's index.
TEST_F(LaunchingTest, ALabelAfterTheLaunchersOwnFileStartsItsOwnFile) {
    addProgram("~OXRProgMan.exe");
    addProgram("\xC3\x9C" "ber.exe");
    start();
    setRoutine("Just launch");
    ASSERT_EQ(programLabelCaptions(), (std::vector<std::string>{"\xC3\x9C" "ber"}));
    click(form->Label1(0));
    const auto started = waitForRecords(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(fs::path(started[0].at("program")), home / "\xC3\x9C" "ber.exe");
    EXPECT_TRUE(backend.reports.empty());
}

TEST_F(LaunchingTest, AProgramThatCannotStartIsReportedAndTheRoutineIsNotApplied) {
    struct Case {
        const char* name;
        void (*spoil)(const fs::path&);
        int error;
    };
    // 53 is a file not found and 70 a permission denied. Garbage.exe keeps its right to execute
    // but has no format the system can run, which gives 5.
    const Case cases[] = {
        {"Removed.exe", [](const fs::path& p) { fs::remove(p); }, 53},
        {"NoRight.exe", [](const fs::path& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write); }, 70},
        {"Garbage.exe", [](const fs::path& p) { std::ofstream(p) << "no program at all"; }, 5},
    };
    for (const Case& c : cases) {
        addProgram(c.name);
        backend.reports.clear();
        backend.minimised = false;
        start();
        setRoutine("Exit on launch");
        // Spoiled only after start(), so the label already exists and the failure comes up at the
        // click.
        c.spoil(home / c.name);
        click(form->Label1(0));
        ASSERT_EQ(backend.reports.size(), 1u) << c.name;
        EXPECT_TRUE(isReport(backend.reports[0], c.error));
        // "Exit on launch" is the routine whose wrongful use would show most plainly, as the form
        // would have ended.
        EXPECT_FALSE(form->ended()) << c.name;
        click(form->ExitSet);
        EXPECT_EQ(form->ExitSet.Caption(), "Minimise on launch") << "the launcher goes on working";
        // Leaves the next pass a single program, so that Label1(0) is its own. For Removed.exe,
        // already gone, remove() just returns false.
        fs::remove(home / c.name);
    }
    EXPECT_TRUE(recordsAfterGrace().empty());
}

// A file that is there but needs another that is not is reported naming what
// is missing: the interpreter a script's first line names, or a program's
// loader.
TEST_F(LaunchingTest, AStartThatNeedsAMissingFileSaysWhichIsMissing) {
    std::ifstream in(RECORDING_PROGRAM, std::ios::binary);
    std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t loader = program.find("/lib64/ld-linux-x86-64.so.2");
    // Needed before the patch: npos + 1 wraps round to 0, and the first byte of the program would
    // be overwritten instead.
    ASSERT_NE(loader, std::string::npos);
    std::string noLoader = program;
    // One byte is exchanged for another, so the length and every offset in the program file stay
    // as they were and only the loader's path is wrong.
    noLoader[loader + 1] = 'X';  // "/Xib64/...": no such loader
    // Outside the home directory, so that it is no program of the game's.
    const std::string noLoaderFile = (records.parent_path() / "NoLoader").string();
    std::ofstream(noLoaderFile, std::ios::binary) << noLoader;
    fs::permissions(noLoaderFile, fs::perms::owner_all);
    const std::string file = (home / "Needs.exe").string();
    const std::string ofThisFile = ", the interpreter named on the first line of " + file;
    struct Case {
        std::string content;  // of Needs.exe
        std::string detail;   // of the report
    };
    // The system gives the same error for a missing script, interpreter or loader, so the detail
    // has to come from the file itself. Blanks after "#!" and the argument "-u" are no part of the
    // name, a carriage return is and is shown as \r, and the line need not end in a line feed. In
    // the last case the interpreter exists but lacks its own loader.
    const Case cases[] = {
        {"#!/no/such/interpreter\necho\n", "/no/such/interpreter" + ofThisFile + ", is missing"},
        {"#! \t/no/such/python -u\nprint(1)\n", "/no/such/python" + ofThisFile + ", is missing"},
        // A script saved with Windows line ends.
        {"#!/bin/sh\r\necho\r\n", "/bin/sh\\r" + ofThisFile + ", is missing"},
        {"#!/no/such/one", "/no/such/one" + ofThisFile + ", is missing"},
        {noLoader, file + " needs a program loader that is missing"},
        {"#!" + noLoaderFile + "\n", noLoaderFile + ofThisFile + ", needs a program loader that is missing"},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        // Has to follow the write: the first pass creates the file, and a new file has no right to
        // execute.
        fs::permissions(file, fs::perms::owner_all);
        backend.reports.clear();
        start();
        click(form->Label1(0));
        ASSERT_EQ(backend.reports.size(), 1u) << c.detail;
        EXPECT_EQ(backend.reports[0], "Run-time error '53':\n\nFile not found\n\n" + c.detail);
    }
}

// A program that ends within its grace period is judged by how it ended; one
// that runs past it is taken as started, whatever it does later.
TEST_F(LaunchingTest, AProgramThatEndsAtOnceWithAFailureIsReportedAndTheRoutineTakenBack) {
    using namespace std::chrono_literals;
    struct Outcome {
        const char* name;
        const char* behaviour;
        std::chrono::milliseconds grace;
        const char* report;  // what the report says after the file; null for none
    };
    // With 10 s of grace the program's end decides, not the clock. "keeps running" turns this
    // round: 300 ms are over well before it fails at 800 ms, so it counts as started.
    const Outcome outcomes[] = {
        {"fails", "status=3\n", 10s, " ended at once with exit status 3"},
        {"succeeds", "", 10s, nullptr},
        {"is killed", "signal=9\n", 10s, " was killed at once by signal 9 (SIGKILL, Killed)"},
        {"keeps running", "delay_ms=800\nstatus=3\n", 300ms, nullptr},
    };
    struct Routine {
        const char* caption;
        bool minimisesOnStart;
        bool endsOnStart;
    };
    const Routine routines[] = {
        {"Minimise on launch", true, false},
        {"Just launch", false, false},
        {"Exit on launch", false, true},
    };
    for (const Outcome& o : outcomes) {
        for (const Routine& r : routines) {
            const std::string what = std::string(r.caption) + ", program " + o.name;
            // This takes Savedata too, which is made anew below; remove() deletes a directory only
            // when it is empty.
            for (const auto& entry : fs::directory_iterator(home)) fs::remove(entry.path());
            for (const auto& entry : fs::directory_iterator(records)) fs::remove(entry.path());
            fs::create_directories(home / "Savedata");
            addProgram("Game.exe", o.behaviour);
            backend.reports.clear();
            backend.minimised = false;
            start();
            // Belongs between start(), which makes the form, and the click, which begins the
            // watch.
            form->setStartGracePeriod(o.grace);
            setRoutine(r.caption);
            click(form->Label1(0));
            // Exit on launch: the window goes at once, the launcher waits.
            EXPECT_EQ(backend.shown, !r.endsOnStart) << what;
            // Even with "Exit on launch" the form has to live on here, or nobody would be left to
            // report a failure.
            EXPECT_FALSE(form->ended()) << what;
            settleStarts();

            const auto started = waitForRecords(1);
            ASSERT_EQ(started.size(), 1u) << what;
            const bool failed = o.report != nullptr;
            if (failed) {
                ASSERT_EQ(backend.reports.size(), 1u) << what;
                EXPECT_EQ(backend.reports[0],
                          "Run-time error '5':\n\nInvalid procedure call or argument\n\n" + (home / "Game.exe").string() + o.report)
                    << what;
            } else {
                // The message is evaluated only when the check fails, that is when there is a
                // report, so front() has an element to return.
                EXPECT_TRUE(backend.reports.empty()) << what << ": " << backend.reports.front();
            }
            // A failure undoes the routine: with "Minimise on launch" and exit status 3 the click
            // minimises the window and the report finds it restored.
            EXPECT_EQ(backend.minimised, r.minimisesOnStart && !failed) << what;
            EXPECT_EQ(form->ended(), r.endsOnStart && !failed) << what;
            // After a failed "Exit on launch" the hidden window must be back, since the form has
            // not ended.
            EXPECT_EQ(backend.shown, !form->ended()) << what;
            EXPECT_EQ(form->ExitSet.Caption(), r.caption) << what;
            if (!form->ended()) {
                click(form->ExitSet);
                EXPECT_NE(form->ExitSet.Caption(), r.caption) << what << ": the launcher goes on working";
            }
            // Let go, it is still collected when it ends: no zombie is left.
            const std::string proc = "/proc/" + started[0].at("pid");
            for (int i = 0; i < 500 && fs::exists(proc); ++i) std::this_thread::sleep_for(10ms);
            EXPECT_FALSE(fs::exists(proc)) << what << ": left as a zombie";
            // The process is gone by now. For "keeps running" its status 3 was collected after the
            // grace period and must not add a report.
            EXPECT_FALSE(form->watchStarts().has_value());
            EXPECT_EQ(backend.reports.size(), failed ? 1u : 0u) << what << ": a failure past the grace period is reported";
        }
    }
}

TEST_F(LaunchingTest, ProgramsStartedInARowAreEachWatchedOnTheirOwn) {
    addProgram("Fails Late.exe", "delay_ms=300\nstatus=4\n");
    addProgram("Fails Soon.exe", "status=5\n");
    addProgram("Runs.exe", "delay_ms=2000\n");
    start();
    // One second lies between the failure at 300 ms and the 2000 ms of Runs.exe, which therefore
    // counts as started.
    form->setStartGracePeriod(std::chrono::seconds(1));
    setRoutine("Just launch");
    // Fails Late, Fails Soon, Runs; the second label twice: two copies.
    click(form->Label1(0));
    click(form->Label1(1));
    click(form->Label1(1));
    click(form->Label1(2));
    settleStarts();
    EXPECT_EQ(waitForRecords(4).size(), 4u);
    // Failures found together share one report, a line each.
    std::multiset<std::string> reported;
    const std::string prefix = "Run-time error '5':\n\nInvalid procedure call or argument\n\n";
    for (const std::string& report : backend.reports) {
        ASSERT_EQ(report.rfind(prefix, 0), 0u) << report;
        std::istringstream lines(report.substr(prefix.size()));
        // How many reports there are depends on which failures are found together, so only their
        // lines are counted: one from Fails Late and two from the two copies of Fails Soon.
        for (std::string line; std::getline(lines, line);) reported.insert(line);
    }
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported.count((home / "Fails Late.exe").string() + " ended at once with exit status 4"), 1u);
    EXPECT_EQ(reported.count((home / "Fails Soon.exe").string() + " ended at once with exit status 5"), 2u);
    EXPECT_FALSE(form->ended());
    EXPECT_TRUE(backend.shown);
}

TEST_F(LaunchingTest, EndWaitsForTheStartsBeforeItAndStillEndsWhenOneFails) {
    // EXIT clicked while a program is still in its grace period: that
    // program's failure is reported, and the launcher ends as asked. The window
    // stays as End left it: hidden, and minimised if it was.
    addProgram("Game.exe", "delay_ms=200\nstatus=6\n");
    // "Exit on launch" is left out, as it would itself ask for the end that the EXIT click is to
    // cause.
    for (const char* routine : {"Just launch", "Minimise on launch"}) {
        backend.reports.clear();
        backend.minimised = false;
        start();
        form->setStartGracePeriod(std::chrono::seconds(10));
        setRoutine(routine);
        click(form->Label1(0));
        // Kept from before the EXIT click to show later that the failure does not restore the
        // window here, as it does when no end was asked for.
        const bool minimised = backend.minimised;
        EXPECT_EQ(minimised, std::string(routine) == "Minimise on launch") << routine;
        click(form->ExitLabel);
        // End hides the window at once but waits for the pending start, whose failure could
        // otherwise not be reported.
        EXPECT_FALSE(form->ended()) << routine;
        EXPECT_FALSE(backend.shown) << routine;
        settleStarts();
        ASSERT_EQ(backend.reports.size(), 1u) << routine;
        EXPECT_NE(backend.reports[0].find("Game.exe ended at once with exit status 6"), std::string::npos) << backend.reports[0];
        EXPECT_TRUE(form->ended()) << routine;
        EXPECT_FALSE(backend.shown) << routine;
        EXPECT_EQ(backend.minimised, minimised) << routine;
    }
}
