"""The launch routine: what the launcher does after it has started a program,
seen in its effect, and ExitSet's caption as it cycles."""

import harness
from harness import EXITSET_AT, GREEN, label_point, pid_alive

GAME = label_point(0)
GAME_AGAIN = (GAME[0] + 12, GAME[1])


class LaunchRoutineTest(harness.TestCase):
    def test_routines_in_their_cycle(self):
        game = self.game(["Game.exe"])
        s = self.session(game, linger=30)

        # Minimise on launch, the first routine.
        s.click(GAME)
        first = game.wait_for_records(1)[0]
        self.assertRecordedStart(first, game, "Game.exe")
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window to be minimised")
        s.restore()

        # Just launch: each click starts one more copy, and the window stays.
        # The second click lands a few pixels off the first, as a person's
        # would, so that it is not taken for the second half of a double-click.
        s.step_routine()
        s.click(GAME)
        game.wait_for_records(2)
        s.click(GAME_AGAIN)
        records = game.wait_for_records(3)
        self.assertEqual(len({r["pid"] for r in records}), 3)
        self.assertTrue(all(pid_alive(r["pid"]) for r in records), "the copies run side by side")
        # A double-click starts one copy, not two.
        s.pointer_to(s.to_screen(GAME))
        s.x("xdotool", "click", "--repeat", "2", "--delay", "60", "1")
        game.wait_for_records(4)
        s.wait_until_caught_up()
        self.assertEqual(len(game.records_list()), 4)
        self.assertEqual(s.wm_state(), "Normal")

        # Exit on launch, then round to Minimise on launch again.
        s.step_routine(2)
        s.click(GAME)
        game.wait_for_records(5)
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window to be minimised")
        self.assertTrue(s.running())
        s.restore()

        # Exit on launch: the launcher ends, the program it started runs on.
        s.step_routine(2)
        s.click(GAME)
        started = game.wait_for_records(6)[-1]
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertTrue(pid_alive(started["pid"]), "the started program ended with the launcher")
        self.assertEqual(s.find_windows(harness.WINDOW_TITLE), [])

    def test_caption_shows_the_routine(self):
        # Auto-sized, each caption ends at its own place: a window that kept the
        # old text, or did not repaint, would show the same green extent twice.
        s = self.session(self.game(["Game.exe"]))
        box = (EXITSET_AT[0], EXITSET_AT[1], harness.WINDOW_SIZE[0] - EXITSET_AT[0], 30)

        def right_end(other_than):
            # Each caption ends elsewhere than the one before it: a click has
            # shown once the green text ends somewhere new.
            def new_end():
                points = s.window_shot().points_of(GREEN, box)
                end = max(x for x, _ in points) if points else None
                return end if end != other_than else None
            return harness.wait_until(new_end, "green caption text ending elsewhere than at %r" % (other_than,))

        ends = {}
        end = None
        for i, caption in enumerate(("Minimise on launch", "Just launch", "Exit on launch",
                                     "Minimise on launch again")):
            end = ends[caption] = right_end(other_than=end)
            s.click(harness.EXITSET_POINTS[i % 2])
        self.assertLess(ends["Just launch"], ends["Exit on launch"], ends)
        self.assertLess(ends["Exit on launch"], ends["Minimise on launch"], ends)
        self.assertEqual(ends["Minimise on launch again"], ends["Minimise on launch"], ends)


if __name__ == "__main__":
    harness.main()
