"""Times what a screen reader asks of an idle launcher, over AT-SPI.

  accessibility_probe.py PID [--under-report]

Finds the application of process PID on the accessibility bus, walks its
window's children once (which makes them), then asks for the window's first
child's place on the screen 50 times, one request after another, each a round
trip to the launcher that its cache cannot answer. Prints the median and the
longest of them in milliseconds. Run with the system's Python (python3-pyatspi)
on the session bus the launcher was started on.

With --under-report, the cleanup's action is asked for first (in a game
directory with no Savedata folder, where it raises a report), and the requests
are timed while that report is up; OK's action closes it afterwards."""

import statistics
import sys
import time

import pyatspi


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + 10
    app = None
    while app is None:
        for candidate in pyatspi.Registry.getDesktop(0):
            if candidate is not None and candidate.get_process_id() == pid:
                app = candidate
        if app is None:
            if time.monotonic() > deadline:
                sys.exit("accessibility_probe: no application of process %d" % pid)
            time.sleep(0.1)
    frame = app[0]
    for child in frame:
        child.name
    under_report = "--under-report" in sys.argv[2:]
    if under_report:
        cleanup = [child for child in frame if child.name.startswith("Delete")][0]
        cleanup.queryAction().doAction(0)
        while app.childCount < 2:
            if time.monotonic() > deadline + 10:
                sys.exit("accessibility_probe: no report came")
            time.sleep(0.05)
    first = frame[0].queryComponent()
    times = []
    for _ in range(50):
        start = time.perf_counter()
        first.getExtents(pyatspi.DESKTOP_COORDS)
        times.append((time.perf_counter() - start) * 1000)
        time.sleep(0.02)  # the launcher idle again between requests
    if under_report:
        app[1][1].queryAction().doAction(0)
    print("%.2f %.2f" % (statistics.median(times), max(times)))


if __name__ == "__main__":
    main()
