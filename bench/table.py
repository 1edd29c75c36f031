"""Prints the benchmark table from one run's figures.

  table.py STARTUP_SAMPLES RUNTIME_JSON IDLE_TICKS

STARTUP_SAMPLES has one line per start-up: case, round, then map_timer's
microseconds to map and to first frame, and the peak resident size in kB. Start-up ratios are the medians of the ratios within each round, so
that the machine's drift between rounds cancels out. RUNTIME_JSON is Google
Benchmark's output with median aggregates; each of its benchmarks times the
runtime and the bare way side by side and reports the bare time and the ratio
as counters. IDLE_TICKS has one line per program: case, then its CPU ticks
over 10 s shown and over 10 s minimised.
"""

import collections
import json
import statistics
import sys


def read_startups(path):
    figures = collections.defaultdict(dict)  # (case, measure) -> round -> value
    for line in open(path):
        case, round_, map_us, frame_us, rss_kb = line.split()
        for measure, value in (("map", map_us), ("frame", frame_us), ("rss", rss_kb)):
            figures[(case, measure)][int(round_)] = float(value)
    return figures


def read_runtime(path):
    medians = {}  # benchmark -> (ours, bare) in microseconds, and their ratio
    for run in json.load(open(path))["benchmarks"]:
        if run.get("aggregate_name") == "median":
            medians[run["run_name"]] = (run["real_time"], run["bare_us"], run["ratio"])
    return medians


def read_idle(path):
    ticks = {}  # case -> (shown, minimised)
    for line in open(path):
        case, shown, minimised = line.split()
        ticks[case] = (int(shown), int(minimised))
    return ticks


def median_ratio(numerators, denominators):
    rounds = sorted(set(numerators) & set(denominators))
    return statistics.median(numerators[r] / denominators[r] for r in rounds)


def main():
    startups = read_startups(sys.argv[1])
    runtime = read_runtime(sys.argv[2])
    idle = read_idle(sys.argv[3])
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
    row("dmenu: peak RSS", mb("dmenu"))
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
    for case, name in (("launcher_demo", "launcher"), ("portable_demo", "portable")):
        shown, minimised = idle[case]
        row("%s: CPU ticks, 10 s shown / minimised" % name, "%d / %d" % (shown, minimised), target="0 / 0",
            met=shown == 0 and minimised == 0)

    for count in (10, 1000, 10000):
        case = "launcher_%d" % count
        target = "<= 3 x" if count == 10000 else ""
        ratio = median_ratio(startup(case, "frame"), startup("launcher_10", "frame"))
        row("launcher, %d programs: exec -> first frame" % count, ms(case, "frame"),
            None if count == 10 else ratio, "10 programs", target, ratio <= 3 if target else None)
    for count in (10, 1000, 10000):
        case = "launcher_%d" % count
        target = "<= 2 x" if count == 10000 else ""
        ratio = median_ratio(startup(case, "rss"), startup("launcher_10", "rss"))
        row("launcher, %d programs: peak RSS" % count, mb(case),
            None if count == 10 else ratio, "10 programs", target, ratio <= 2 if target else None)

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

    for count in (10, 1000, 10000):
        ours, bare, ratio = runtime["FileListReRead/%d/manual_time" % count]
        row("file list re-read, %d files" % count, "%.1f us" % ours, ratio, "bare read+sort %.1f us" % bare,
            "<= 1.5 x", ratio <= 1.5)
    for count in (10, 100, 1000):
        ours, bare, ratio = runtime["ClearDefaultMissions/%d/manual_time" % count]
        row("cleanup, %d default missions" % count, "%.1f us" % ours, ratio, "bare reads+unlinks %.1f us" % bare,
            "<= 1.5 x", ratio <= 1.5)

    header = ("figure", "median", "ratio", "target", "met")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
    print()
    print("Start-up: medians of %d interleaved rounds. Runtime: medians of repetitions, each timing both ways"
          " in turns." % rounds)


if __name__ == "__main__":
    main()
