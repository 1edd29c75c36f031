"""The Linux end-to-end scenarios that hold for the Windows program as they
are, run on it under Wine: its look, the launch routines, moving, minimising,
EXIT, the cleanup, the reports and the replacement background."""

import test_background
import test_cleanup
import test_exit
import test_launch_routine
import test_look
import test_minimise
import test_move
import test_reports

import wine_harness


class WindowsLookTest(wine_harness.TestCase, test_look.LookTest):
    pass


class WindowsLaunchRoutineTest(wine_harness.TestCase, test_launch_routine.LaunchRoutineTest):
    pass


class WindowsMoveTest(wine_harness.TestCase, test_move.MoveTest):
    pass


class WindowsMinimiseTest(wine_harness.TestCase, test_minimise.MinimiseTest):
    pass


class WindowsExitTest(wine_harness.TestCase, test_exit.ExitTest):
    pass


class WindowsCleanupTest(wine_harness.TestCase, test_cleanup.CleanupTest):
    pass


class WindowsReportTest(wine_harness.TestCase, test_reports.ReportTest):
    pass


class WindowsBackgroundTest(wine_harness.TestCase, test_background.BackgroundTest):
    pass
