"""Prints the benchmark table from one run's figures.

  table.py STARTUP_SAMPLES RUNTIME_JSON IDLE_TICKS ACCESSIBILITY CLEANUP_SAMPLES GROWTH_DATA
  table.py STARTUP_SAMPLES    only the first frame's rows

STARTUP_SAMPLES has one line per start-up: case, round, then map_timer's
microseconds to map and to first frame, the peak resident size in kB and the
microseconds from SIGTERM to the process gone. CLEANUP_SAMPLES has one line
per cleanup click (case, round, map_timer's figures with the microseconds from
the click to the last file gone and from there to the window's answer) and
per rm -f (case, round, microseconds). GROWTH_DATA is written: for each count
of files, the start-up and cleanup medians beside their bare baselines, in
milliseconds, for the picture. Start-up ratios are the medians of the ratios within each round, so
that the machine's drift between rounds cancels out. RUNTIME_JSON is Google
Benchmark's output with median aggregates; each of its benchmarks times the
runtime and the bare way side by side and reports the bare time and the ratio
as counters. IDLE_TICKS has one line per program: case, then its CPU ticks
over 10 s shown and over 10 s minimised, and its peak resident size in kB
after that (the cases ending in _bus with the accessibility bus running and
accessibility off, in _on with it on). ACCESSIBILITY has one line per program:
case, the median and the longest time in ms that it took to answer a screen
reader's request while idle, accessibility on (and, in the cases ending in
_under_report, while a run-time error report is up). Start-up cases ending in
_nobus ran without any session bus.
"""

import collections
import json
import statistics
import sys


def read_startups(path):
    figures = collections.defaultdict(dict)  # (case, measure) -> round -> value
    for line in open(path):
        case, round_, *values = line.split()
        for measure, value in zip(("map", "frame", "rss", "end"), values):
            figures[(case, measure)][int(round_)] = float(value)
    return figures


def read_cleanups(path):
    figures = collections.defaultdict(dict)  # (case, measure) -> round -> value
    for line in open(path):
        case, round_, *values = line.split()
        names = ("us",) if case.startswith("rm_") else ("map", "frame", "rss", "end", "clear", "answer")
        for measure, value in zip(names, values):
            figures[(case, measure)][int(round_)] = float(value)
    return figures


def read_runtime(path):
    medians = {}  # benchmark -> (ours, bare) in microseconds, and their ratio
    for run in json.load(open(path))["benchmarks"]:
        if run.get("aggregate_name") == "median":
            medians[run["run_name"]] = (run["real_time"], run["bare_us"], run["ratio"])
    return medians


def read_idle(path):
    ticks = {}  # case -> (shown, minimised, peak kB)
    for line in open(path):
        case, shown, minimised, peak = line.split()
        ticks[case] = (int(shown), int(minimised), int(peak))
    return ticks


def read_accessibility(path):
    figures = {}  # case -> (median ms, longest ms)
    for line in open(path):
        case, median, longest = line.split()
        figures[case] = (float(median), float(longest))
    return figures


def median_ratio(numerators, denominators):
    rounds = sorted(set(numerators) & set(denominators))
    return statistics.median(numerators[r] / denominators[r] for r in rounds)


def print_table(rows, rounds, first_frame_only):
    header = ("figure", "median", "ratio", "target", "met")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
    print()
    print("Start-up (with the accessibility bus running, accessibility off, unless \"no bus\"): medians of %d"
          " interleaved rounds." % rounds + ("" if first_frame_only else
                                             " Runtime: medians of repetitions, each timing both ways in turns."))


def main():
    startups = read_startups(sys.argv[1])
    first_frame_only = len(sys.argv) == 2
    rows = []

    def startup(case, measure):
        return startups[(case, measure)]

    def ms(case, measure):
        return "%.1f ms" % (statistics.median(startup(case, measure).values()) / 1000)

    def mb(case):
        return "%.1f MB" % (statistics.median(startup(case, "rss").values()) / 1024)

    def row(figure, median, ratio=None, against="", target="", met=None):
        rows.append((figure, median, "" if ratio is None else "%.2f x %s" % (ratio, against), target,
                     "" if met is None else ("yes" if met else "NO")))

    rounds = len(startup("dmenu", "map"))
    row("dmenu: exec -> map", ms("dmenu", "map"))
    row("dmenu: exec -> first frame", ms("dmenu", "frame"))
    row("dmenu: peak RSS", mb("dmenu"))
    for case, name in (("bare_xlib", "bare Xlib client"), ("bare_xcb", "bare XCB client")):
        row("%s: exec -> map" % name, ms(case, "map"))
        row("%s: exec -> first frame" % name, ms(case, "frame"))
        row("%s: peak RSS" % name, mb(case))
    row("SDL baseline: exec -> map", ms("sdl_baseline", "map"))
    row("SDL baseline: exec -> first frame", ms("sdl_baseline", "frame"))
    row("SDL baseline: peak RSS", mb("sdl_baseline"))
    row("launcher (demo): exec -> map", ms("launcher_demo", "map"),
        median_ratio(startup("launcher_demo", "map"), startup("sdl_baseline", "map")), "SDL map")
    ratio = median_ratio(startup("launcher_demo", "frame"), startup("dmenu", "map"))
    row("launcher (demo): exec -> first frame", ms("launcher_demo", "frame"), ratio, "dmenu map", "<= 1.3 x",
        ratio <= 1.3)
    ratio = median_ratio(startup("launcher_demo", "frame"), startup("sdl_baseline", "frame"))
    row("launcher (demo): exec -> first frame", ms("launcher_demo", "frame"), ratio, "SDL frame", "<= 1.0 x",
        ratio <= 1.0)
    rss = statistics.median(startup("launcher_demo", "rss").values()) / 1024
    row("launcher (demo): peak RSS", mb("launcher_demo"),
        median_ratio(startup("launcher_demo", "rss"), startup("dmenu", "rss")), "dmenu", "<= 25 MB", rss <= 25)

    row("portable (demo): exec -> map", ms("portable_demo", "map"),
        median_ratio(startup("portable_demo", "map"), startup("launcher_demo", "map")), "launcher map")
    ratio = median_ratio(startup("portable_demo", "frame"), startup("launcher_demo", "frame"))
    row("portable (demo): exec -> first frame", ms("portable_demo", "frame"), ratio, "launcher frame", "<= 0.8 x",
        ratio <= 0.8)
    ratio = median_ratio(startup("portable_demo", "frame"), startup("dmenu", "map"))
    row("portable (demo): exec -> first frame", ms("portable_demo", "frame"), ratio, "dmenu map", "<= 1.0 x",
        ratio <= 1.0)
    rss = statistics.median(startup("portable_demo", "rss").values()) / 1024
    row("portable (demo): peak RSS", mb("portable_demo"),
        median_ratio(startup("portable_demo", "rss"), startup("launcher_demo", "rss")), "launcher", "<= 16 MB",
        rss <= 16)
    # The first frame against the physical limit, with the session bus and without.
    for suffix, setting in (("", ""), ("_nobus", ", no bus")):
        for case, name, limit in (("portable_demo", "portable", 1.5), ("launcher_demo", "launcher", 2.5)):
            case += suffix
            ratio = median_ratio(startup(case, "frame"), startup("bare_xlib", "frame"))
            row("%s (demo%s): exec -> first frame" % (name, setting), ms(case, "frame"), ratio, "bare Xlib",
                "<= %.1f x" % limit, ratio <= limit)
            ratio = median_ratio(startup(case, "rss"), startup("dmenu", "rss"))
            row("%s (demo%s): peak RSS" % (name, setting), mb(case), ratio, "dmenu", "<= %.1f x" % limit,
                ratio <= limit)
    if first_frame_only:
        print_table(rows, rounds, True)
        return

    runtime = read_runtime(sys.argv[2])
    idle = read_idle(sys.argv[3])
    accessibility = read_accessibility(sys.argv[4])
    cleanups = read_cleanups(sys.argv[5])
    for case, name in (("launcher_demo", "launcher"), ("portable_demo", "portable")):
        shown, minimised, _ = idle[case]
        row("%s: CPU ticks, 10 s shown / minimised" % name, "%d / %d" % (shown, minimised), target="0 / 0",
            met=shown == 0 and minimised == 0)
    for case, name in (("launcher_demo", "launcher"), ("portable_demo", "portable")):
        shown, minimised, peak = idle[case + "_bus"]
        row("%s, accessibility bus, off: CPU ticks, 10 s shown / minimised" % name, "%d / %d" % (shown, minimised),
            target="0 / 0", met=shown == 0 and minimised == 0)
        if case == "portable_demo":
            row("%s, accessibility bus, off: peak RSS" % name, "%.1f MB" % (peak / 1024), None, "", "<= 16 MB",
                peak / 1024 <= 16)
        else:
            row("%s, accessibility bus, off: peak RSS" % name, "%.1f MB" % (peak / 1024))
        shown, minimised, peak = idle[case + "_on"]
        row("%s, accessibility on: CPU ticks, 10 s shown / minimised" % name, "%d / %d" % (shown, minimised),
            target="0 / 0", met=shown == 0 and minimised == 0)
        median, longest = accessibility[case]
        row("%s, accessibility on: a request answered" % name, "%.2f ms" % median, None, "", "<= 10 ms",
            median <= 10)
        row("%s, accessibility on: longest of 50 requests" % name, "%.2f ms" % longest)
        if case + "_under_report" in accessibility:
            median, longest = accessibility[case + "_under_report"]
            row("%s, accessibility on, a report up: a request answered / longest of 50" % name,
                "%.2f / %.2f ms" % (median, longest), None, "", "<= 100 ms", longest <= 100)
        row("%s, accessibility on: peak RSS" % name, "%.1f MB" % (peak / 1024))

    bare_read = {count: runtime["FileListReRead/%d/manual_time" % count][1] for count in (10, 1000, 10000, 32767)}
    startup_targets = {10000: 1.3, 32767: 2.0}
    for count in (10, 1000, 10000, 32767):
        case = "launcher_%d" % count
        limit = startup_targets.get(count)
        ratio = median_ratio(startup(case, "frame"), startup("launcher_10", "frame"))
        row("launcher, %d programs: exec -> first frame" % count, ms(case, "frame"),
            None if count == 10 else ratio, "10 programs",
            "<= %.1f x" % limit if limit else "", ratio <= limit if limit else None)
    for count in (10, 1000, 10000, 32767):
        case = "launcher_%d" % count
        target = "<= 2 x" if count == 10000 else ""
        ratio = median_ratio(startup(case, "rss"), startup("launcher_10", "rss"))
        row("launcher, %d programs: peak RSS" % count, mb(case),
            None if count == 10 else ratio, "10 programs", target, ratio <= 2 if target else None)
    for count in (10, 32767):
        case = "launcher_%d" % count
        ratio = median_ratio(startup(case, "end"), startup("launcher_10", "end"))
        row("launcher, %d programs: SIGTERM -> gone" % count, ms(case, "end"),
            None if count == 10 else ratio, "10 programs", "" if count == 10 else "<= 2 x",
            None if count == 10 else ratio <= 2)

    growth = {}  # count -> cleanup medians, ours and rm's, in ms
    for count in (10, 100, 1000, 3000, 10000):
        case, bare = "launcher_cleanup_%d" % count, "rm_%d" % count
        clear, removed = cleanups[(case, "clear")], cleanups[(bare, "us")]
        ratio = median_ratio(clear, removed)
        row("cleanup click, %d files: click -> last gone" % count, "%.1f ms" % (statistics.median(clear.values()) / 1000),
            ratio, "rm -f %.1f ms" % (statistics.median(removed.values()) / 1000), "<= 2 x", ratio <= 2)
        answer = statistics.median(cleanups[(case, "answer")].values()) / 1000
        row("cleanup click, %d files: last gone -> answer" % count, "%.1f ms" % answer, target="<= 100 ms",
            met=max(cleanups[(case, "answer")].values()) / 1000 <= 100)
        growth[count] = (statistics.median(clear.values()) / 1000, statistics.median(removed.values()) / 1000)

    row("Wine, bare window: exec -> first frame", ms("wine_bare", "frame"))
    row("Wine, bare window: peak RSS", mb("wine_bare"))
    ratio = median_ratio(startup("wine_launcher", "frame"), startup("wine_bare", "frame"))
    row("Wine, launcher (demo): exec -> first frame", ms("wine_launcher", "frame"), ratio, "bare window", "<= 1.1 x",
        ratio <= 1.1)
    ratio = median_ratio(startup("wine_launcher", "rss"), startup("wine_bare", "rss"))
    row("Wine, launcher (demo): peak RSS", mb("wine_launcher"), ratio, "bare window", "<= 1.2 x", ratio <= 1.2)

    # What the costliest background pictures the bounds accept hold the start-up
    # and the memory (decoding is bounded at 64 MB beside the picture's own).
    demo_rss = statistics.median(startup("launcher_demo", "rss").values()) / 1024
    for picture, what in (("progressive", "progressive JPEG 2560 x 1440, most scans"),
                          ("jpeg", "baseline JPEG 3840 x 2160"), ("png", "PNG 4096 x 2048 RGBA")):
        case = "picture_" + picture
        frame = statistics.median(startup(case, "frame").values()) / 1000
        demo = statistics.median(startup("launcher_demo", "frame").values()) / 1000
        row("worst picture, %s: exec -> first frame" % what, ms(case, "frame"),
            median_ratio(startup(case, "frame"), startup("launcher_demo", "frame")), "demo (+%.0f ms)" % (frame - demo))
        rss = statistics.median(startup(case, "rss").values()) / 1024
        row("worst picture, %s: peak RSS" % what, mb(case),
            median_ratio(startup(case, "rss"), startup("launcher_demo", "rss")), "demo (+%.1f MB)" % (rss - demo_rss),
            "<= +64 MB", rss - demo_rss <= 64)

    for count in (10, 1000, 10000, 32767):
        ours, bare, ratio = runtime["FileListReRead/%d/manual_time" % count]
        row("file list re-read, %d files" % count, "%.1f us" % ours, ratio, "bare read+sort %.1f us" % bare,
            "<= 1.5 x", ratio <= 1.5)
    for count in (10, 100, 1000, 10000):
        ours, bare, ratio = runtime["ClearDefaultMissions/%d/manual_time" % count]
        row("cleanup handler, %d default missions" % count, "%.1f us" % ours, ratio, "bare read+unlinks %.1f us" % bare,
            "<= 1.5 x", ratio <= 1.5)

    with open(sys.argv[6], "w") as data:
        data.write("# files  startup_ms  startup_of_10_and_bare_read_sort_ms  cleanup_ms  rm_ms\n")
        for count in sorted(set(growth) | {10, 1000, 10000, 32767}):
            startup_ms = statistics.median(startups[("launcher_%d" % count, "frame")].values()) / 1000 \
                if ("launcher_%d" % count, "frame") in startups else float("nan")
            # The least a start-up with this many could take: the one with ten,
            # and the bare read and sort of the rest.
            ten = statistics.median(startups[("launcher_10", "frame")].values()) / 1000
            read_ms = ten + (bare_read[count] - bare_read[10]) / 1000 if count in bare_read else float("nan")
            clear_ms, rm_ms = growth.get(count, (float("nan"), float("nan")))
            data.write("%d %s %s %s %s\n" % (count, *("NaN" if v != v else "%.3f" % v
                                                       for v in (startup_ms, read_ms, clear_ms, rm_ms))))

    print_table(rows, rounds, False)


if __name__ == "__main__":
    main()
