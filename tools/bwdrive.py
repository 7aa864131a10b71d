"""Shared by tools/monkey and tools/fuzz: finding and running the game, a seeded
random source that is the same on every machine, and what counts as a crash.

Both tools only drive the real executable through its command line and its
automation language (README, "Automation"), so what they find is what a player
or a replay would meet.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# What the sanitizers print when they find something.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior")


class Rng:
    """splitmix64: tiny, fast and identical everywhere, unlike a library's generator."""

    MASK = (1 << 64) - 1

    def __init__(self, *seeds):
        self.state = 0x9E3779B97F4A7C15
        for s in seeds:
            self.state = (self.state ^ (int(s) & self.MASK)) * 0xBF58476D1CE4E5B9 & self.MASK
            self.next()

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & self.MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & self.MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & self.MASK
        return z ^ (z >> 31)

    def random(self):
        return (self.next() >> 11) / float(1 << 53)

    def below(self, n):
        return self.next() % n

    def uniform(self, a, b):
        return a + (b - a) * self.random()

    def choice(self, seq):
        return seq[self.below(len(seq))]


def find_executable(given):
    """The game to drive: --exe, else the usual build folders, newest first."""
    if given:
        return os.path.abspath(given)
    found = []
    for d in os.listdir(ROOT):
        exe = os.path.join(ROOT, d, "ballworks")
        if d.startswith("build") and os.access(exe, os.X_OK):
            found.append((os.path.getmtime(exe), exe))
    if not found:
        sys.exit("no built ballworks found: build it (scripts/build.sh) or pass --exe PATH")
    return max(found)[1]


def content_dir(exe, given):
    """The content the executable plays: beside it, as the game itself finds it."""
    if given:
        return os.path.abspath(given)
    beside = os.path.join(os.path.dirname(exe), "content")
    if os.path.exists(os.path.join(beside, "build.json")):
        return beside
    sys.exit("no content beside %s: pass --content DIR" % exe)


def build_list(content):
    with open(os.path.join(content, "build.json")) as f:
        return json.load(f)["scenes"]


def environment():
    env = dict(os.environ)
    # A sanitizer build stops at the first report and says so on stderr.
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:halt_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    env.pop("DISPLAY", None)
    return env


class Result:
    def __init__(self, code, out, err, timed_out=False):
        self.code, self.out, self.err, self.timed_out = code, out, err, timed_out

    def sanitizer(self):
        return any(m in self.err for m in SANITIZER_MARKS)

    def crashed(self):
        return self.timed_out or self.code < 0 or self.code >= 128 or self.sanitizer()

    def what(self):
        if self.timed_out:
            return "hang (no end within the time limit)"
        if self.sanitizer():
            line = next((l for l in self.err.splitlines() if any(m in l for m in SANITIZER_MARKS)), "")
            return "sanitizer report: " + line.strip()[:200]
        if self.err.startswith("cannot run"):
            return first_line(self.err)
        if self.code < 0:
            return "killed by signal %d" % -self.code
        if self.code >= 128:
            return "exit %d (an abort)" % self.code
        return "exit %d: %s" % (self.code, first_line(self.err))


def first_line(text):
    for line in text.splitlines():
        if line.strip():
            return line.strip()[:200]
    return ""


def run(exe, args, stdin_text="", timeout=120):
    try:
        p = subprocess.run([exe] + args, input=stdin_text.encode(), capture_output=True, timeout=timeout,
                           env=environment())
        return Result(p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace"))
    except OSError as e:  # the executable is being rebuilt, or is gone
        return Result(-1, "", "cannot run %s: %s" % (exe, e))
    except subprocess.TimeoutExpired as e:
        return Result(-9, (e.stdout or b"").decode(errors="replace"), (e.stderr or b"").decode(errors="replace"),
                      timed_out=True)


def shrink(items, fails, budget=80):
    """The shortest sub-list of `items` for which fails(sub) still holds (delta debugging),
    within `budget` re-runs."""
    n = 2
    while len(items) >= 2 and budget > 0:
        chunk = max(1, len(items) // n)
        reduced = False
        for start in range(0, len(items), chunk):
            if budget <= 0:
                break
            candidate = items[:start] + items[start + chunk:]
            budget -= 1
            if candidate and fails(candidate):
                items = candidate
                n = max(n - 1, 2)
                reduced = True
                break
        if not reduced:
            if chunk == 1:
                break
            n = min(len(items), n * 2)
    return items
