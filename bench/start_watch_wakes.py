"""How often the launcher wakes while a program it started is watched (its
first two seconds), after a click that starts nothing, and while it is idle: the voluntary context switches of all
its threads (each one a sleep that ended), and its processor ticks, over the
same span of each. Runs the launcher on a private Xvfb with openbox, as the
end-to-end tests do:

  python3 bench/start_watch_wakes.py --launcher build/~OXRProgMan \
      --recorder build/tests/recording_program --source . [--rounds 5]
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

SPAN = 1.8  # seconds measured: inside the two seconds a start is watched


def switches(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as status:
            for line in status:
                if line.startswith("voluntary_ctxt_switches:"):
                    total += int(line.split()[1])
    return total


def ticks(pid):
    with open("/proc/%d/stat" % pid, "rb") as stat:
        fields = stat.read().rsplit(b")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def over(pid, action):
    """Wake-ups and ticks from just before `action` until SPAN after it."""
    before, ticks_before = switches(pid), ticks(pid)
    started = time.monotonic()
    action()
    time.sleep(max(0.0, SPAN - (time.monotonic() - started)))
    return switches(pid) - before, ticks(pid) - ticks_before


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--recorder", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    harness.Config.launcher = os.path.abspath(args.launcher)
    harness.Config.recorder = os.path.abspath(args.recorder)
    harness.Config.source = os.path.abspath(args.source)
    game = harness.GameDir()
    game.add_program("Game.exe")
    session = harness.Session(game, linger=60)
    try:
        session.start()
        session.step_routine()  # "Just launch": the window stays as it is
        harness.settle()
        pid = session.launcher.pid
        idle, clicked, watched = [], [], []
        for k in range(args.rounds):
            idle.append(over(pid, lambda: None))
            clicked.append(over(pid, lambda: session.click(harness.BACKGROUND_POINTS[0])))
            watched.append(over(pid, lambda: session.click(harness.label_point(0))))
            game.wait_for_records(k + 1)
            time.sleep(0.5)  # past the two seconds: the start has settled
        for what, rows in (("idle", idle), ("a click, no start", clicked), ("watching a start", watched)):
            print("%-17s wake-ups in %.1f s: %s; ticks: %s" % (
                what, SPAN, " ".join(str(w) for w, _ in rows), " ".join(str(t) for _, t in rows)))
    finally:
        session.close()
        game.remove()


if __name__ == "__main__":
    main()
