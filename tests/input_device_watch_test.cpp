// The input device folder's watch, on a folder of the test's own: a device
// node that comes, gets its permissions, is renamed or goes wakes the loop
// once and reads as a change; a folder that is missing is waited for in its
// parent, whose other entries are no change; and where nothing can be
// watched, it says so (the loop then looks now and then).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/desktop/linux/input/input_device_watch.h"

using platform::InputDeviceWatch;

namespace {

// Gives each test an empty directory of its own and SDL's event queue, through which a watch
// reports. A test changes something in the directory, then wake() waits for the watch's event and
// reads the change, or quietFor() checks that no event comes. The watches are locals of the test
// bodies, so they are gone before TearDown ends SDL and deletes the directory.
class InputDeviceWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // An array and not a pointer to a literal, since mkdtemp writes the final name over the
        // X's.
        char pattern[] = "/tmp/input-watch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        // Only named here, not created: a test makes it itself when it wants the folder to exist
        // before the watch does.
        folder = root + "/input";
    }
    void TearDown() override {
        SDL_Quit();
        [[maybe_unused]] const int removed = std::system(("rm -rf '" + root + "'").c_str());
    }
    // What the watch read at its wake within 2 s, or nothing when it did not wake.
    static std::optional<bool> wake(InputDeviceWatch& watch) {
        SDL_Event event;
        const Uint64 until = SDL_GetTicks64() + 2000;
        while (SDL_GetTicks64() < until) {
            // Events of other types are taken off the queue and dropped. changed() is called once
            // per wake, so false means a wake without a change, while an empty result means no
            // wake at all.
            if (SDL_WaitEventTimeout(&event, 10) != 0 && event.type == watch.wakeEvent()) return watch.changed();
        }
        return std::nullopt;
    }
    // A wake found here is taken from the queue but changed() isn't called, so the change itself
    // stays unread.
    static bool quietFor(InputDeviceWatch& watch, int ms) {
        SDL_Event event;
        const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(ms);
        while (SDL_GetTicks64() < until) {
            if (SDL_WaitEventTimeout(&event, 10) != 0 && event.type == watch.wakeEvent()) return false;
        }
        return true;
    }
    // The ASSERT leaves only this helper, not the calling test, which goes on after the failure is
    // recorded.
    static void touch(const std::string& path) {
        const int file = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0) << path;
        ::close(file);
    }

    std::string root;
    std::string folder;
};

}  // namespace

TEST_F(InputDeviceWatchTest, EachChangeOfADeviceNodeWakesOnceAsAChange) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    touch(folder + "/event0");
    InputDeviceWatch watch(folder);
    ASSERT_TRUE(watch.watching());
    EXPECT_TRUE(quietFor(watch, 100)) << "nothing changed yet";
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The rows build on each other and must keep their order: the second changes the permissions
    // of the event1 that the first created.
    const Case cases[] = {
        {"a node comes", [&] { touch(folder + "/event1"); }},
        {"it gets its permissions", [&] { ASSERT_EQ(::chmod((folder + "/event1").c_str(), 0660), 0); }},
        {"a node is renamed in", [&] { ASSERT_EQ(::rename((root + "/staged").c_str(), (folder + "/js0").c_str()), 0); }},
        {"a node goes", [&] { ASSERT_EQ(::unlink((folder + "/event0").c_str()), 0); }},
    };
    // Created beside the folder, so that the third row's rename brings in a finished file. The
    // folder exists, so an entry in its parent wakes nothing.
    touch(root + "/staged");
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(wake(watch), std::optional<bool>(true)) << c.what;
        EXPECT_TRUE(quietFor(watch, 50)) << c.what << ": read, it wakes no more";
    }
}

TEST_F(InputDeviceWatchTest, AMissingFolderIsWaitedForInItsParentAndWatchedOnceItComes) {
    InputDeviceWatch watch(folder);
    ASSERT_TRUE(watch.watching());
    touch(root + "/inputs");
    EXPECT_EQ(wake(watch), std::optional<bool>(false)) << "another entry of the parent is no change";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(wake(watch), std::optional<bool>(true)) << "the folder came";
    touch(folder + "/event0");
    EXPECT_EQ(wake(watch), std::optional<bool>(true)) << "a node in the folder that came";
    touch(root + "/other");
    EXPECT_TRUE(quietFor(watch, 100)) << "the parent is no longer watched";
    // Besides being a change to see, this empties the folder, without which the rmdir below would
    // fail.
    ASSERT_EQ(::unlink((folder + "/event0").c_str()), 0);
    EXPECT_EQ(wake(watch), std::optional<bool>(true));
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    EXPECT_EQ(wake(watch), std::optional<bool>(true)) << "the folder went";
    EXPECT_TRUE(watch.watching());
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(wake(watch), std::optional<bool>(true)) << "the folder came back";
    touch(folder + "/event1");
    EXPECT_EQ(wake(watch), std::optional<bool>(true)) << "and is watched again";
}

TEST_F(InputDeviceWatchTest, WhatCannotBeWatchedIsSaid) {
    struct Case {
        const char* what;
        std::string folder;
    };
    touch(root + "/file");
    const Case cases[] = {
        {"neither the folder nor its parent", root + "/missing/input"},
        {"a file where the folder should be", root + "/file"},
    };
    for (const Case& c : cases) {
        InputDeviceWatch watch(c.folder);
        EXPECT_FALSE(watch.watching()) << c.what;
        // Asking an idle watch for changes is allowed and answers false.
        EXPECT_FALSE(watch.changed()) << c.what;
    }
}
