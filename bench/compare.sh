#!/usr/bin/env bash
# The game's engine side by side with a plain SDL2 + Box2D program on the same
# workload (bench/workload: 300 balls falling into a box, 1280x720, vsync off,
# one 1/60 s step per frame), in a window and headless, like with like:
#   - the plain program's headless run is a program of its own on Box2D alone
#     (ballworks_plain_headless), as ours loads no window or picture library headless;
#   - both skip the pictures that are off the screen, by the same test;
#   - both time Box2D's world.Step alone as "the step";
#   - a warm-up run of each, then ROUNDS rounds (at least 5), each running every
#     program once, in turn forwards and backwards; each ratio ours / plain is
#     taken in each round and printed as its median and its spread (lowest-highest).
# It prints a table, then one closing line:
#   RATIO window_first=... window_mean=... window_p99=... window_rss=... headless_first=... headless_mean=... headless_rss=... menu_first=... menu_first_silent=...
# (menu_first: the game's main menu with its music, a sound device open (SDL's
# dummy driver unless SDL_AUDIODRIVER says otherwise), to its first present;
# menu_first_silent: the same with --no-audio; both against the plain program's
# first present.) "Engine beside the step" is ours minus plain per frame, ms.
#
#   bench/compare.sh [--scale] [BUILD_DIR]        (default: build-bench)
#   --scale: the workload at 100, 300, 1000, 3000 and 10000 balls (COUNTS="..." for others),
#            one line per count:
#            SCALE balls=N window_first=R window_mean=R headless_first=R headless_mean=R
#   FRAMES=600 ROUNDS=5 VERBOSE=1 bench/compare.sh   (VERBOSE: every run's figures too)
# Without a display it draws under Xvfb. Takes about two minutes; --scale about ten.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scale=0
if [ "${1:-}" = "--scale" ]; then scale=1; shift; fi
case "${1:-}" in -*) echo "usage: bench/compare.sh [--scale] [BUILD_DIR]" >&2; exit 2;; esac
build="${1:-$root/build-bench}"
frames="${FRAMES:-600}"
rounds="${ROUNDS:-5}"
if ! [[ "$rounds" =~ ^[0-9]+$ ]] || [ "$rounds" -lt 5 ]; then
  echo "compare.sh: ROUNDS must be a whole number, at least 5 (a median and a spread need them)" >&2
  exit 2
fi
if ! [[ "$frames" =~ ^[0-9]+$ ]] || [ "$frames" -lt 1 ]; then
  echo "compare.sh: FRAMES must be a whole number, at least 1" >&2
  exit 2
fi

echo "building in $build ..." >&2
if [ -f "$build/CMakeCache.txt" ]; then
  cmake "$build" >/dev/null  # a build folder of its own keeps its settings
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBW_TESTS=OFF -DBW_BENCH=OFF >/dev/null
fi
jobs="${JOBS:-$(( $(nproc) > 6 ? 6 : $(nproc) ))}"
if ! cmake --build "$build" -j "$jobs" --target ballworks ballworks_plain ballworks_plain_headless bench_workload content \
    >"$build/compare-build.log" 2>&1; then
  tail -30 "$build/compare-build.log" >&2
  echo "compare.sh: the build failed (log: $build/compare-build.log)" >&2
  exit 1
fi

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "compare.sh: no display and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  for n in $(seq 90 140); do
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
python3 - "$root" "$build" "$frames" "$rounds" "$scale" <<'PY'
import atexit, os, shutil, statistics, subprocess, sys, tempfile, time

root, build, frames, rounds, scale = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5] == "1"
# OURS: another build of the game to hold against the same plain program (a before and after).
ours = os.environ.get("OURS") or os.path.join(build, "ballworks")
plain = os.path.join(build, "ballworks_plain")
plain_headless = os.path.join(build, "ballworks_plain_headless")
common = ["--frames", frames, "--fixed-step", "--no-vsync"]
tmp = tempfile.mkdtemp(prefix="bw-compare-")
atexit.register(shutil.rmtree, tmp, True)

counts = [int(c) for c in os.environ.get("COUNTS", "100 300 1000 3000 10000").split()] if scale else [300]


def workload(balls):
    if balls == 300:
        return os.path.join(build, "bench_workload")
    out = os.path.join(build, "bench_workload_%d" % balls)
    if not os.path.exists(os.path.join(out, "scenes", "balls.json")):
        subprocess.run([sys.executable, os.path.join(root, "bench", "workload", "make_workload.py"), out, str(balls)],
                       check=True)
    return out


def targets(balls):
    w = workload(balls)
    sprite = os.path.join(w, "sprites", "ball.png")
    n = ["--balls", str(balls)]
    t = {
        "ours-window": [ours, "--content", w, "--no-audio"] + common,
        "plain-window": [plain, "--sprite", sprite] + n + common,
        "ours-headless": [ours, "--content", w, "--headless"] + common,
        "plain-headless": [plain_headless, "--headless"] + n + common,
    }
    if not scale:
        # The game as a player starts it: the main menu with its music, to its first present.
        t["ours-menu"] = [ours, "--frames", "1", "--no-vsync"]
        t["ours-menu-silent"] = [ours, "--frames", "1", "--no-vsync", "--no-audio"]
    return t


def run(name, argv):
    out = os.path.join(tmp, name + ".txt")
    env = dict(os.environ)
    if name == "ours-menu":
        env.setdefault("SDL_AUDIODRIVER", "dummy")  # a device that opens on any machine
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
            fields["mean_y"] = line.split("mean_y=")[1]
    return fields


def measure(balls):
    t = targets(balls)
    order = list(t)
    results = {k: [] for k in order}
    for name in order:  # warm-up: caches, the GL driver, page cache
        run(name, t[name])
    for r in range(rounds):
        for name in (order if r % 2 == 0 else order[::-1]):
            results[name].append(run(name, t[name]))
    if os.environ.get("VERBOSE"):
        for name in order:
            print("%-17s first %s  mean %s" % (name, " ".join("%.1f" % x["first_frame_ms"] for x in results[name]),
                                                " ".join("%.3f" % x["mean_ms"] for x in results[name])))
    return results


def ratios(results, a, b, key):
    """Each round's ratio a / b."""
    return [x[key] / y[key] if y[key] else float("nan") for x, y in zip(results[a], results[b])]


def med(values):
    return statistics.median(values)


def spread(values):
    return "%.2f-%.2f" % (min(values), max(values))


load = open("/proc/loadavg").read().split()[:3] if os.path.exists("/proc/loadavg") else ["?"] * 3
print("%s frames, %d rounds after a warm-up, load average %s (1, 5, 15 min), %s"
      % (frames, rounds, " ".join(load), time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())))

if scale:
    for balls in counts:
        res = measure(balls)
        line = "SCALE balls=%d" % balls
        extra = []
        for mode in ("window", "headless"):
            for key, label in (("first_frame_ms", "first"), ("mean_ms", "mean")):
                r = ratios(res, "ours-" + mode, "plain-" + mode, key)
                line += " %s_%s=%.2f" % (mode, label, med(r))
                extra.append("%s_%s %s" % (mode, label, spread(r)))
        beside = [x["mean_ms"] - y["mean_ms"] for x, y in zip(res["ours-headless"], res["plain-headless"])]
        heights = sorted({x["mean_y"] for k in res for x in res[k] if "mean_y" in x})
        print(line)
        print("  spread %s; headless ours %.2f ms against %.2f, first %.1f against %.1f ms; beside the step %+.3f ms/frame; mean height %s"
              % (", ".join(extra), med([x["mean_ms"] for x in res["ours-headless"]]),
                 med([x["mean_ms"] for x in res["plain-headless"]]),
                 med([x["first_frame_ms"] for x in res["ours-headless"]]),
                 med([x["first_frame_ms"] for x in res["plain-headless"]]), med(beside), " ".join(heights)))
        sys.stdout.flush()
    sys.exit(0)

res = measure(300)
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
print("%-30s %10s %10s %8s %12s" % ("medians", "ours", "plain", "ratio", "spread"))
for label, mode, key in rows:
    a = med([x[key] for x in res["ours-" + mode]])
    b = med([x[key] for x in res["plain-" + mode]])
    r = ratios(res, "ours-" + mode, "plain-" + mode, key)
    ratio[(mode, key)] = med(r)
    print("%-30s %10.2f %10.2f %8.2f %12s" % (label, a, b, med(r), spread(r)))
for name, label in (("ours-menu", "main menu first present, ms"), ("ours-menu-silent", "  the same, no sound device")):
    r = ratios(res, name, "plain-window", "first_frame_ms")
    ratio[name] = med(r)
    print("%-30s %10.2f %10.2f %8.2f %12s" % (label, med([x["first_frame_ms"] for x in res[name]]),
                                              med([x["first_frame_ms"] for x in res["plain-window"]]), med(r), spread(r)))
for mode in ("window", "headless"):
    beside = [x["mean_ms"] - y["mean_ms"] for x, y in zip(res["ours-" + mode], res["plain-" + mode])]
    step = med([x["step_mean_ms"] for x in res["ours-" + mode]])
    print("engine beside the step, %-8s ours minus plain per frame: %+.3f ms (spread %+.3f to %+.3f; the step itself %.3f ms)"
          % (mode + ",", med(beside), min(beside), max(beside), step))
steps = [x["step_mean_ms"] / y["step_mean_ms"] for x, y in zip(res["ours-headless"], res["plain-headless"])]
print("the step itself, headless, ours / plain: %.2f (spread %s)" % (med(steps), spread(steps)))
heights = sorted({x["mean_y"] for k in res if "menu" not in k for x in res[k] if "mean_y" in x})
print("final mean height of the balls (one figure: the same simulation everywhere): " + " ".join(heights))
print("RATIO window_first=%.2f window_mean=%.2f window_p99=%.2f window_rss=%.2f headless_first=%.2f headless_mean=%.2f headless_rss=%.2f menu_first=%.2f menu_first_silent=%.2f"
      % (ratio[("window", "first_frame_ms")], ratio[("window", "mean_ms")], ratio[("window", "p99_ms")],
         ratio[("window", "peak_rss_mb")], ratio[("headless", "first_frame_ms")], ratio[("headless", "mean_ms")],
         ratio[("headless", "peak_rss_mb")], ratio["ours-menu"], ratio["ours-menu-silent"]))
PY
