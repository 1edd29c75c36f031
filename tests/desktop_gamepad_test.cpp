// The desktop backend's gamepad support, driven by SDL's virtual joystick on
// SDL's display-less video driver: a pad plugged in while the event loop runs,
// its D-pad and left stick moving the focus, its south button activating it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <SDL.h>

#include "platform/runtime/form.h"
#include "platform/desktop/linux/desktop_backend.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Three labels in one column; activating any of them records it and ends.
class ColumnForm : public Form {
public:
    explicit ColumnForm(Backend& backend)
        : Form(backend, FormSettings{.look = {.title = "pad", .clientSize = {200, 200}}, .width = 3000, .height = 3000}),
          first(*this, settings("first", 0)),
          second(*this, settings("second", 600)),
          third(*this, settings("third", 1200)) {
        for (Label* label : {&first, &second, &third})
            label->onClick = [this, label] {
                activated.push_back(label->Name());
                End();
            };
    }

    std::vector<std::string> activated;
    Label first, second, third;

protected:
    FocusOrder focusOrder() override { return {.grid = {&first, &second, &third}}; }

private:
    static LabelSettings settings(const char* name, Single top) {
        return {.name = name, .caption = name, .left = 150, .top = top, .width = 1500, .height = 300};
    }
};

}  // namespace

TEST(DesktopGamepad, APadPluggedInWhileRunningMovesAndActivatesTheFocus) {
    // Chosen in the program: the environment's choice is kept only where it
    // names a display driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // The display-less window never has the keyboard focus that pads need.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    DesktopBackend backend("desktop_tests", {});
    ColumnForm form(backend);

    std::thread player([&] {
        std::this_thread::sleep_for(300ms);
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                     SDL_CONTROLLER_BUTTON_MAX, 0);
        SDL_Joystick* pad = SDL_JoystickOpen(device);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        const auto button = [&](SDL_GameControllerButton which, bool down) {
            SDL_JoystickSetVirtualButton(pad, which, down ? 1 : 0);
            std::this_thread::sleep_for(100ms);
        };
        const auto stickY = [&](Sint16 value) {
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, value);
            std::this_thread::sleep_for(100ms);
        };
        std::this_thread::sleep_for(700ms);  // opened by the loop meanwhile: attaching it tells at once
        button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);  // the first press acts: to the second
        button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
        stickY(-8000);  // in the dead zone
        stickY(0);
        stickY(30000);  // to the third
        stickY(0);
        button(SDL_CONTROLLER_BUTTON_B, true);  // nothing
        button(SDL_CONTROLLER_BUTTON_B, false);
        button(SDL_CONTROLLER_BUTTON_A, true);
        button(SDL_CONTROLLER_BUTTON_A, false);
        SDL_JoystickClose(pad);
    });
    // Should the pad never reach the form, the loop still ends.
    const SDL_TimerID deadline = SDL_AddTimer(
        15000,
        [](Uint32, void*) -> Uint32 {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return 0;
        },
        nullptr);
    form.run();
    SDL_RemoveTimer(deadline);
    player.join();
    EXPECT_EQ(form.activated, std::vector<std::string>{"third"});
}
