"""The keyboard alone on the Windows program, as on Linux: every key acts and
shows the focus and a click hides it, Enter starts the third program, Space
runs the cleanup, and only EXIT or Alt+F4 end the launcher."""

import harness
import test_keyboard
import wine_harness


class WindowsKeyboardTest(wine_harness.TestCase, test_keyboard.KeyboardTest):
    pass


if __name__ == "__main__":
    harness.main()
