"""A key held as the window appears starts nothing on the Windows program
either: only a press the window saw while it had the focus acts."""

import harness
import test_report_window
import wine_harness


class WindowsHeldKeyTest(wine_harness.TestCase, test_report_window.HeldKeyAtStartTest):
    pass


if __name__ == "__main__":
    harness.main()
