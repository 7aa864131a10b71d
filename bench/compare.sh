#!/usr/bin/env bash
# The game's engine side by side with a plain SDL2 + Box2D program on the same
# workload (bench/workload: 300 balls falling into a box, 1280x720, vsync off,
# one 1/60 s step per frame), in a window and headless. Builds both, runs them
# interleaved (a warm-up, then three repetitions each), and prints the medians,
# the ratios ours / plain, and one closing line:
#   RATIO window_first=... window_mean=... window_p99=... window_rss=... headless_first=... headless_mean=... headless_rss=... menu_first=...
# (menu_first: the game's main menu, music on, against the plain program's first present).
# Without a display it draws under Xvfb. Takes about a minute.
#
#   bench/compare.sh [BUILD_DIR]        (default: build-bench)
#   FRAMES=600 REPS=3 VERBOSE=1 bench/compare.sh   (VERBOSE: every run's figures too)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-bench}"
frames="${FRAMES:-600}"
reps="${REPS:-3}"

echo "building in $build ..." >&2
if [ -f "$build/CMakeCache.txt" ]; then
  cmake "$build" >/dev/null  # a build folder of its own keeps its settings
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBW_TESTS=OFF -DBW_BENCH=OFF >/dev/null
fi
if ! cmake --build "$build" -j "$(nproc)" --target ballworks ballworks_plain bench_workload content >"$build/compare-build.log" 2>&1; then
  tail -30 "$build/compare-build.log" >&2
  echo "compare.sh: the build failed (log: $build/compare-build.log)" >&2
  exit 1
fi

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "compare.sh: no display and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
  [ -n "$xvfb_pid" ] || { echo "compare.sh: no free display for Xvfb" >&2; exit 1; }
  echo "drawing under Xvfb on $DISPLAY" >&2
fi

# Not exec: the trap above must still stop the Xvfb this script started.
python3 - "$build" "$frames" "$reps" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

build, frames, reps = sys.argv[1], sys.argv[2], int(sys.argv[3])
ours = os.path.join(build, "ballworks")
plain = os.path.join(build, "ballworks_plain")
workload = os.path.join(build, "bench_workload")
sprite = os.path.join(workload, "sprites", "ball.png")
common = ["--frames", frames, "--fixed-step", "--no-vsync"]

RUNS = {
    # name: (mode, program, arguments)
    "ours-window": ("window", [ours, "--content", workload, "--no-audio"] + common),
    "plain-window": ("window", [plain, "--sprite", sprite] + common),
    "ours-headless": ("headless", [ours, "--content", workload, "--headless"] + common),
    "plain-headless": ("headless", [plain, "--headless"] + common),
    # The game as a player starts it: the main menu with its music, to its first present.
    "ours-menu": ("menu", [ours, "--frames", "1", "--no-vsync"]),
}
tmp = tempfile.mkdtemp(prefix="bw-compare-")
import atexit
atexit.register(shutil.rmtree, tmp, True)
results = {k: [] for k in RUNS}
heights = {}

def run(name):
    mode, argv = RUNS[name]
    out = os.path.join(tmp, name + ".txt")
    env = dict(os.environ)
    # The clock starts the moment before the program does.
    env["BW_BENCH_T0"] = str(time.time_ns())
    p = subprocess.run(argv + ["--bench-out", out], env=env, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("compare.sh: %s failed (%d):\n%s%s" % (name, p.returncode, p.stdout, p.stderr))
    fields = {}
    for word in open(out).read().split()[1:]:
        k, v = word.split("=")
        fields[k] = float(v)
    for line in p.stdout.splitlines():
        if line.startswith("BODIES"):
            heights[name] = line.split("mean_y=")[1]
    return fields

order = ["ours-window", "plain-window", "ours-menu", "ours-headless", "plain-headless"]
for name in order:  # warm-up: caches, the GL driver, page cache
    run(name)
for rep in range(reps):
    for name in (order if rep % 2 == 0 else order[::-1]):
        results[name].append(run(name))

if os.environ.get("VERBOSE"):
    for name in order:
        print("%-15s first %s  mean %s" % (name, " ".join("%.1f" % r["first_frame_ms"] for r in results[name]),
                                            " ".join("%.2f" % r["mean_ms"] for r in results[name])))

def med(name, key):
    return statistics.median(r[key] for r in results[name])

rows = [
    ("window first present, ms", "window", "first_frame_ms"),
    ("window mean frame, ms", "window", "mean_ms"),
    ("window p99 frame, ms", "window", "p99_ms"),
    ("window peak memory, MB", "window", "peak_rss_mb"),
    ("headless first frame, ms", "headless", "first_frame_ms"),
    ("headless mean frame, ms", "headless", "mean_ms"),
    ("headless p99 frame, ms", "headless", "p99_ms"),
    ("headless peak memory, MB", "headless", "peak_rss_mb"),
]
ratio = {}
print("%d frames, %d repetitions, medians" % (int(frames), reps))
print("%-28s %10s %10s %8s" % ("", "ours", "plain", "ratio"))
for label, mode, key in rows:
    a, b = med("ours-" + mode, key), med("plain-" + mode, key)
    ratio[(mode, key)] = a / b if b else float("nan")
    print("%-28s %10.2f %10.2f %8.2f" % (label, a, b, ratio[(mode, key)]))
menu = med("ours-menu", "first_frame_ms")
plain_first = med("plain-window", "first_frame_ms")
print("%-28s %10.2f %10.2f %8.2f" % ("main menu first present, ms", menu, plain_first, menu / plain_first))
step = med("ours-headless", "step_mean_ms")
work = (med("ours-headless", "mean_ms") - step) / step * 100 if step else float("nan")
print("engine work around the physics step (headless): %.1f %% of the step (budget 10 %%)%s"
      % (work, "" if work < 10 else "  OVER BUDGET"))
print("final mean height of the balls: " + ", ".join("%s %s" % (k, heights[k]) for k in order if k in heights and "menu" not in k))
print("RATIO window_first=%.2f window_mean=%.2f window_p99=%.2f window_rss=%.2f headless_first=%.2f headless_mean=%.2f headless_rss=%.2f menu_first=%.2f"
      % (ratio[("window", "first_frame_ms")], ratio[("window", "mean_ms")], ratio[("window", "p99_ms")],
         ratio[("window", "peak_rss_mb")], ratio[("headless", "first_frame_ms")], ratio[("headless", "mean_ms")],
         ratio[("headless", "peak_rss_mb")], menu / plain_first))
PY
