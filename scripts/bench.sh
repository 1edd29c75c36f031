#!/usr/bin/env bash
# Builds the launcher and its benchmarks in build-bench and prints one table of
# figures and ratios, every figure measured side by side in this one run:
# start-up on a private Xvfb (no window manager, or openbox with
# BENCH_WM=openbox) of the program of every day and of the portable one
# (build-bench-portable) against dmenu, bare Xlib and XCB clients and a bare
# SDL2 program (with the session bus and without any), start-up with
# many programs (10 to 32767) against a bare directory read and sort, the time
# to end, CPU time while the window is shown and while it is minimised, the
# costliest background pictures accepted, the cleanup click on the real window
# against rm -f of the same files, the Windows program under Wine against a
# bare Win32 window, and the file list's re-read and the cleanup against bare
# system calls. Start-up is timed with an accessibility bus running and
# accessibility off, as most desktops have it; idle CPU time and peak memory
# without any bus, with it and accessibility off, and with it on: then also how
# soon an idle launcher answers a screen reader. Draws
# start-up and cleanup time against the number of files into docs/growth.png.
#   BENCH_ROUNDS          start-up rounds (default 15), each starting every case once
#   BENCH_CLEANUP_ROUNDS  rounds of cleanup clicks and of rm -f (default 5)
#   BENCH_WINE_ROUNDS     rounds of the Windows programs (default 15)
#   BENCH_REPEATS         repetitions of each runtime benchmark (default 12)
#   BENCH_FIRST_FRAME_ONLY=1  only the first frame's rows: the demo's start-up of
#                         both programs, with the bus and without, beside the baselines
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
rounds=${BENCH_ROUNDS:-15}
cleanup_rounds=${BENCH_CLEANUP_ROUNDS:-5}
wine_rounds=${BENCH_WINE_ROUNDS:-15}
repeats=${BENCH_REPEATS:-12}
first_frame_only=${BENCH_FIRST_FRAME_ONLY:-}

bash scripts/install-deps.sh suckless-tools libbenchmark-dev libx11-dev libxext-dev libxdamage-dev libxtst-dev \
  libxcb-shm0-dev xfonts-base gnuplot-nox g++-mingw-w64-x86-64-posix wine wine64 fonts-wine
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAUNCHER_WARNINGS_AS_ERRORS=ON >/dev/null
ninja -C build-bench launcher map_timer sdl_baseline bare_xlib bare_xcb runtime_bench worst_pictures >/dev/null
bash scripts/build-portable.sh build-bench-portable >/dev/null
[ -n "$first_frame_only" ] || bash scripts/build.sh build-bench-windows --no-warn-unused-cli \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.toolchain.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
launcher=$source/build-bench/~OXRProgMan
portable=$source/build-bench-portable/~OXRProgMan
timer=$source/build-bench/bench/map_timer
baseline=$source/build-bench/bench/sdl_baseline

scratch=$(mktemp -d "${TMPDIR:-/tmp}/launcher-bench-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Game directories: a copy of the demo, and homes of 10 to 32767 empty program
# files (discovery never runs them), each with the launcher dropped in.
cp -a demo "$scratch/demo"
rm -f "$scratch/demo/README.md"
cp -a "$scratch/demo" "$scratch/portable-demo"
cp "$portable" "$scratch/portable-demo/"
program_counts=(10 1000 10000 32767)
for count in "${program_counts[@]}"; do
  home=$scratch/programs-$count
  mkdir -p "$home/Savedata"
  (cd "$home" && seq -f 'Prog%05g.exe' 1 "$count" | xargs touch && seq -f 'Prog%05g.exe' 1 "$count" | xargs chmod +x)
done
# The demo with the costliest pictures a player's background may be.
mkdir "$scratch/pictures"
"$source/build-bench/bench/worst_pictures" "$scratch/pictures"
for picture in progressive jpeg png; do
  cp -a "$scratch/demo" "$scratch/picture-$picture"
  cp "$scratch/pictures/$picture" "$scratch/picture-$picture/ProgManBack"
done
for home in "$scratch"/demo "$scratch"/programs-* "$scratch"/picture-*; do cp "$launcher" "$home/"; done
printf 'Game\nSetup\n' >"$scratch/dmenu-input"

# A session bus of our own, with the accessibility bus started on it; its
# socket in a runtime directory of our own, not the user's.
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
bus_pid=$scratch/bus-pid
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$scratch/bus-address" 4>"$bus_pid"
pids+=("$(cat "$bus_pid")")
bus=$(head -n1 "$scratch/bus-address")
DBUS_SESSION_BUS_ADDRESS=$bus dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
  org.a11y.Bus.GetAddress >/dev/null
export DBUS_SESSION_BUS_ADDRESS=$bus
unset AT_SPI_BUS_ADDRESS
# Accessibility on or off, as a desktop's setting or a screen reader sets it.
accessibility() {
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled "variant:boolean:$1" >/dev/null
}
accessibility false

# The server numbers itself; -noreset keeps it from resetting whenever its last
# client leaves between two runs; map_timer needs its black root (-br).
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset -br 5>"$scratch/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$scratch/display")
if [ "${BENCH_WM:-}" = openbox ]; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi

cases=(launcher_demo portable_demo launcher_demo_nobus portable_demo_nobus dmenu sdl_baseline bare_xlib bare_xcb)
[ -n "$first_frame_only" ] || cases+=(launcher_10 launcher_1000 launcher_10000 launcher_32767
  picture_progressive picture_jpeg picture_png)
start_case() {
  case $1 in
    launcher_demo) "$timer" --cwd "$scratch/demo" -- "$scratch/demo/~OXRProgMan" ;;
    portable_demo) "$timer" --cwd "$scratch/portable-demo" -- "$scratch/portable-demo/~OXRProgMan" ;;
    *_nobus) (unset DBUS_SESSION_BUS_ADDRESS; start_case "${1%_nobus}") ;;
    dmenu) "$timer" --stdin "$scratch/dmenu-input" -- dmenu ;;
    sdl_baseline) "$timer" -- "$baseline" ;;
    bare_xlib | bare_xcb) "$timer" -- "$source/build-bench/bench/$1" ;;
    launcher_*) "$timer" --cwd "$scratch/programs-${1#launcher_}" -- "$scratch/programs-${1#launcher_}/~OXRProgMan" ;;
    picture_*) "$timer" --cwd "$scratch/picture-${1#picture_}" -- "$scratch/picture-${1#picture_}/~OXRProgMan" ;;
  esac
}

echo "Start-up: $rounds rounds of ${#cases[*]} cases, after one warm-up round ($DISPLAY, window manager: ${BENCH_WM:-none})" >&2
samples=$scratch/startups
for round in $(seq 0 "$rounds"); do
  # Each round starts the cases in a rotated order, so none always goes first.
  for i in "${!cases[@]}"; do
    name=${cases[$(((i + round) % ${#cases[*]}))]}
    figures=$(start_case "$name")
    [ "$round" -eq 0 ] || echo "$name $round $figures" >>"$samples"
  done
done

if [ -n "$first_frame_only" ]; then
  echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo
  python3 bench/table.py "$samples"
  exit 0
fi

# Idle: CPU ticks (utime + stime) over 10 s with the window shown, then 10 s
# with it minimised, on a server of its own with openbox, which minimises;
# without any bus, with the accessibility bus and accessibility off, and with it
# on, once a screen reader has been answered (how soon); then the peak
# resident size.
echo "Idle: 10 s shown and 10 s minimised of each program, without a bus, with the accessibility bus, with accessibility on" >&2
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$scratch/idle-display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/idle-display" ] && break; sleep 0.05; done
idle_display=:$(head -n1 "$scratch/idle-display")
DISPLAY=$idle_display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
for name in launcher_demo portable_demo launcher_demo_bus portable_demo_bus launcher_demo_on portable_demo_on; do
  home=$scratch/demo
  [ "${name#launcher_demo}" = "$name" ] && home=$scratch/portable-demo
  bus_env=(-u DBUS_SESSION_BUS_ADDRESS)
  [ "${name%_demo}" != "$name" ] || bus_env=(DBUS_SESSION_BUS_ADDRESS="$bus")
  if [ "${name%_on}" != "$name" ]; then accessibility true; else accessibility false; fi
  (cd "$home" && DISPLAY=$idle_display exec env "${bus_env[@]}" "./~OXRProgMan") &
  pid=$!
  pids+=("$pid")
  # A window of the run before may still be going away as the search looks at
  # it, which xdotool takes for a failure: it looks again.
  window=
  for _ in $(seq 50); do
    window=$(DISPLAY=$idle_display xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  if [ "${name%_on}" != "$name" ]; then
    answer=$(/usr/bin/python3 bench/accessibility_probe.py "$pid")
    # The same while a report is up: the cleanup where Savedata is away.
    mv "$home/Savedata" "$home/Savedata.away"
    echo "${name%_on}_under_report $(/usr/bin/python3 bench/accessibility_probe.py "$pid" --under-report)" \
      >>"$scratch/accessibility"
    mv "$home/Savedata.away" "$home/Savedata"
    sleep 1
  fi
  before=$(ticks "$pid"); sleep 10; shown=$(($(ticks "$pid") - before))
  DISPLAY=$idle_display xdotool windowminimize --sync "$window"
  sleep 1
  before=$(ticks "$pid"); sleep 10; minimised=$(($(ticks "$pid") - before))
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  [ "${name%_on}" = "$name" ] || echo "${name%_on} $answer" >>"$scratch/accessibility"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$name $shown $minimised $peak" >>"$scratch/idle"
done
accessibility false

# The cleanup: the click on the window's cleanup caption, timed from outside
# to the last file gone and to the window's answer to the next click (on the
# launch routine's caption), against rm -f of the same files, in turns.
# Label3's and ExitSet's middles, in 96-dpi pixels (window/form1_definition.h).
echo "Cleanup: $cleanup_rounds rounds of the click and of rm -f" >&2
cleanup_counts=(10 100 1000 3000 10000)
make_missions() { (cd "$1/Savedata" && seq -f 'Default%05g.msn' 1 "$2" | xargs touch); }
for count in "${cleanup_counts[@]}"; do
  home=$scratch/cleanup-$count
  mkdir -p "$home/Savedata"
  cp "$launcher" "$home/"
done
for round in $(seq 1 "$cleanup_rounds"); do
  for count in "${cleanup_counts[@]}"; do
    home=$scratch/cleanup-$count
    make_missions "$home" "$count"
    figures=$("$timer" --cleanup "$home/Savedata" "$count" 675,436 600,22 --cwd "$home" -- "$home/~OXRProgMan")
    echo "launcher_cleanup_$count $round $figures" >>"$scratch/cleanups"
    make_missions "$home" "$count"
    started=$(date +%s%N)
    (cd "$home" && rm -f Savedata/Default*.msn)
    echo "rm_$count $round $((($(date +%s%N) - started) / 1000))" >>"$scratch/cleanups"
  done
done

# The Windows program and a bare Win32 window, each exec of wine timed, on a
# server of their own with openbox, under one wineserver kept running.
echo "Wine: $wine_rounds rounds of the bare window and the launcher" >&2
wine_home=$scratch/wine-home
mkdir -p "$wine_home"
export WINEPREFIX=$scratch/wine-prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
(export HOME=$wine_home; unset DISPLAY; wineboot -i >/dev/null 2>&1; wineserver -w)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset -br 5>"$scratch/wine-display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/wine-display" ] && break; sleep 0.05; done
wine_display=:$(head -n1 "$scratch/wine-display")
DISPLAY=$wine_display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
HOME=$wine_home wineserver -p </dev/null >/dev/null 2>&1
wine_game=$scratch/wine-demo
cp -a "$scratch/demo" "$wine_game"
rm -f "$wine_game/~OXRProgMan"
cp "$source/build-bench-windows/~OXRProgMan.exe" "$wine_game/"
cp "$source/build-bench-windows/bare_window.exe" "$scratch/"
wine_case() {
  case $1 in
    wine_bare) HOME=$wine_home DISPLAY=$wine_display "$timer" -- wine "$scratch/bare_window.exe" ;;
    wine_launcher) HOME=$wine_home DISPLAY=$wine_display "$timer" --cwd "$wine_game" -- wine "$wine_game/~OXRProgMan.exe" ;;
  esac
}
for round in $(seq 0 "$wine_rounds"); do
  for name in wine_bare wine_launcher; do
    [ $((round % 2)) -eq 0 ] || name=$([ "$name" = wine_bare ] && echo wine_launcher || echo wine_bare)
    figures=$(wine_case "$name") || { echo "  $name showed no frame in round $round: left out" >&2; continue; }
    [ "$round" -eq 0 ] || echo "$name $round $figures" >>"$samples"
  done
done
HOME=$wine_home wineserver -k || true

echo "Runtime: $repeats repetitions of each benchmark, the runtime and the bare way in turns" >&2
"$source/build-bench/bench/runtime_bench" --benchmark_repetitions="$repeats" \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.02 \
  --benchmark_report_aggregates_only=true --benchmark_out_format=json \
  --benchmark_out="$scratch/runtime.json" >/dev/null 2>"$scratch/runtime.log"

echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo
python3 bench/table.py "$samples" "$scratch/runtime.json" "$scratch/idle" "$scratch/accessibility" \
  "$scratch/cleanups" "$scratch/growth.dat"
gnuplot -e "data='$scratch/growth.dat'; output='$source/docs/growth.png'" bench/growth.gnuplot
echo "Drawn: docs/growth.png"
