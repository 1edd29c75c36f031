"""The Windows program: a program that ends at once with a failure is reported
with its exit code, with the window back and the launcher running, under every
launch routine; one that starts well under "Exit on launch" ends the launcher
once its grace period has passed."""

import harness
import test_failed_start
import wine_harness


class WindowsFailedStartTest(wine_harness.TestCase, test_failed_start.FailedStartTest):
    # The code a program gets when a DLL it needs is missing.
    BROKEN_BEHAVIOUR = b"status=0xC0000135\n"

    def failure_detail(self, game):
        return ("%s ended at once with exit code 0xC0000135 (a DLL it needs was not found)"
                % wine_harness.windows_path(game.file("Broken.exe")))


class WindowsWindowBehindTheReportTest(wine_harness.TestCase, test_failed_start.WindowBehindTheReportTest):
    BROKEN_BEHAVIOUR = b"delay_ms=700\nstatus=1\n"


if __name__ == "__main__":
    harness.main()
